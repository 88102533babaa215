// Test fixture bases: a fresh engine on the virtual clock, with process-wide state reset around it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "engine/engine.h"
#include "engine/process_state.h"

namespace testsupport {

// Runs every registered process reset when made and again when destroyed. As the first member of
// a fixture it runs before anything else the fixture holds is made and after all of it is gone, so
// no test sees what an earlier one left in a static, and none leaves anything behind.
class ProcessStateReset {
public:
    ProcessStateReset() { engine::ResetProcessState(); }
    ~ProcessStateReset() { engine::ResetProcessState(); }
    ProcessStateReset(const ProcessStateReset&) = delete;
    ProcessStateReset& operator=(const ProcessStateReset&) = delete;
};

// For tests of stand-ins that need no engine (SDK simulations driven directly).
class ProcessStateTest : public ::testing::Test {
private:
    ProcessStateReset processState_;
};

// For tests that run the engine: `eng` is a fresh engine on the virtual clock (1/60 s per frame
// unless the options say otherwise). Derived fixtures set their simulations and objects up in their
// own constructor, which runs after the engine (and its reset) exists.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : EngineTest(engine::EngineOptions{}) {}
    explicit EngineTest(engine::EngineOptions options) : eng(engine_.emplace(std::move(options))) {}

    // Ends the engine and starts a fresh one in its place, for a table whose cases each need a run
    // of their own: every registered reset runs again, as between two tests, and `eng` names the
    // new engine. What a derived fixture set up in its constructor is gone with the old run.
    void RestartEngine(engine::EngineOptions options = {}) {
        engine_.reset();
        engine_.emplace(std::move(options));
    }

private:
    ProcessStateReset processState_;  // declared first: made before the engine, gone after it
    std::optional<engine::Engine> engine_;

protected:
    // The running engine. It lives in engine_, so RestartEngine can put a new one in the same place.
    engine::Engine& eng;
};

// For tests that start more than one engine (one run per case, a relaunch over the same data
// folder): StartEngine ends the running engine, if any, and starts a fresh one. A derived fixture
// whose members the engine uses (a store handed in through the options) calls StopEngine in its
// destructor, as its members go before this base's.
class EngineRunsTest : public ::testing::Test {
protected:
    engine::Engine& StartEngine(engine::EngineOptions options = {}) {
        eng_.reset();
        eng_.emplace(std::move(options));
        return *eng_;
    }
    void StopEngine() { eng_.reset(); }

private:
    ProcessStateReset processState_;  // declared first: made before any engine, gone after all

protected:
    std::optional<engine::Engine> eng_;
};

}  // namespace testsupport
