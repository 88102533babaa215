// One registry of process-wide state: every module that keeps mutable statics registers how to put
// them back to their start, and the engine (and the test fixture base) runs them all at once.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

// Registers `reset` under `module` (a short name such as "gma.simulation", used in error lines).
// Call it from a namespace-scope initialiser in the .cpp that owns the statics, so the
// registration is linked in whenever the module is:
//     static const bool kReset = engine::RegisterProcessReset("gma.simulation", [] { ... });
// Returns true so it can initialise a constant. Registering the same module twice replaces it.
bool RegisterProcessReset(std::string_view module, std::function<void()> reset);

// Runs every registered reset in registration order. A reset that throws is logged to stderr with
// its module name and the rest still run. The engine calls this when it is created; tests call it
// between cases. State the game keeps process-wide on purpose across scene changes (the countdown's
// flags, the quitting flag) registers here too: those are reset only when a new engine starts.
void ResetProcessState();

}  // namespace engine
