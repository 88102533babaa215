// The registry of process-wide resets.
#include "engine/process_state.h"

#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Entry {
    std::string module;
    std::function<void()> reset;
};

// A function-local static, so registrations from other translation units' initialisers never run
// before the list exists.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

bool RegisterProcessReset(std::string_view module, std::function<void()> reset) {
    auto& entries = Entries();
    for (auto& entry : entries) {
        if (entry.module == module) {
            entry.reset = std::move(reset);
            return true;
        }
    }
    entries.push_back({std::string(module), std::move(reset)});
    return true;
}

void ResetProcessState() {
    for (const auto& entry : Entries()) {
        try {
            if (entry.reset) entry.reset();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Resetting %s failed: %s\n", entry.module.c_str(), e.what());
        } catch (...) {
            std::fprintf(stderr, "Resetting %s failed\n", entry.module.c_str());
        }
    }
}

}  // namespace engine
