// The default behaviour of a simulated SDK: built in, replaced by its sim/*.json file once read.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "engine/application.h"

namespace sdk::common {

// Logs the error line of a defaults file once per process: two SDKs reading the same file (both ad
// networks read sim/ads.json) report a problem they both meet as one line.
void ReportDefaultsError(const std::string& line);

// `parse(file, parsed)` fills `parsed` from the built-in defaults and the file, and returns an
// empty string or the one error line naming the file and the field.
template <class Settings>
class SimulationDefaults {
public:
    using BuiltIn = Settings (*)();
    using Parse = std::string (*)(const std::filesystem::path& file, Settings& parsed);

    // `file` is relative to engine::Application::contentPath ("sim/ads.json").
    SimulationDefaults(std::filesystem::path file, BuiltIn builtIn, Parse parse)
        : file_(std::move(file)), builtIn_(builtIn), parse_(parse), defaults_(builtIn()) {}

    // Reads `file` as the new defaults. An empty string, or the error; then nothing changes.
    std::string Load(const std::filesystem::path& file) {
        Settings parsed = builtIn_();
        if (std::string error = parse_(file, parsed); !error.empty()) return error;
        checked_ = true;
        defaults_ = std::move(parsed);
        return {};
    }
    // The first time only: reads the SDK's file under contentPath if there is one. A bad file logs
    // its error line and the built-in defaults stay, so the rest of the simulation still starts.
    // True when this call put new defaults in place (the caller applies them to its live settings).
    bool EnsureLoaded() {
        if (checked_) return false;
        checked_ = true;
        const auto file = engine::Application::contentPath / file_;
        if (!std::filesystem::exists(file)) return false;
        Settings parsed = builtIn_();
        if (std::string error = parse_(file, parsed); !error.empty()) {
            ReportDefaultsError(error);
            return false;
        }
        defaults_ = std::move(parsed);
        return true;
    }
    const Settings& get() {
        EnsureLoaded();
        return defaults_;
    }
    // As in a new process: built-in defaults, the file read again on next use.
    void Forget() {
        checked_ = false;
        defaults_ = builtIn_();
    }

private:
    std::filesystem::path file_;
    BuiltIn builtIn_;
    Parse parse_;
    Settings defaults_;
    bool checked_ = false;  // the file was looked for (or defaults were loaded explicitly)
};

}  // namespace sdk::common
