// What the driver's own commands share with it while a play script runs.
#pragma once

#include <cstddef>

#include "engine/log.h"

namespace engine {
class Engine;
}

struct ScriptSession {
    explicit ScriptSession(engine::Engine& e) : engine(e) {}

    engine::Engine& engine;
    engine::LogCapture log;  // every line logged since the driver started (`expect-log`, `log`)
    size_t logShown = 0;     // lines already printed by `log`
};
