// The simulated Firebase App: a dependency check whose status and latency the simulation sets.
#include "sdk/firebase/app/firebase_app.h"

#include <cctype>

#include "engine/application.h"
#include "engine/content/content_reader.h"
#include "sdk/common/simulation_defaults.h"
#include "engine/process_state.h"

namespace sdk::firebase {
namespace {

// Simulates a dependency check by returning a future at once and completing it from a delayed
// dispatcher task, with a status or an error chosen by the simulation settings. Those settings
// start from built-in values or the defaults file, and a check copies them when it starts. Reset
// advances a generation number in the shared runtime, so a task posted before it ends without
// completing its promise.
struct AppRuntime {
    uint64_t generation = 1;  // changes at Reset; checks in flight from before are dropped
    int checksStarted = 0;
    DependencyStatus lastStatus = DependencyStatus::UnavailableOther;
};

AppRuntime& runtime() {
    static AppRuntime instance;
    return instance;
}

// DependencyStatusFromString searches this list, so a status left out of it could be printed but
// not read back from a defaults file.
constexpr DependencyStatus kAll[] = {
    DependencyStatus::Available, DependencyStatus::UnavailableDisabled, DependencyStatus::UnavailableInvalid,
    DependencyStatus::UnavilableMissing, DependencyStatus::UnavailablePermission, DependencyStatus::UnavailableUpdaterequired,
    DependencyStatus::UnavailableUpdating, DependencyStatus::UnavailableOther,
};

// "UnavailableOther" -> "unavailable-other".
std::string dashed(const std::string& name) {
    std::string out;
    for (char c : name) {
        // A dash goes before each capital except the first character, which is why the output is
        // tested for being empty.
        if (std::isupper(static_cast<unsigned char>(c)) && !out.empty()) out += '-';
        out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

// The texts are also what the parser compares against, so changing one changes the names a
// defaults file may use.
std::string ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavilableMissing: return "UnavilableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "UnavailableOther";
}

// Accepts the exact ToString text or its dashed form, case-sensitively: "UnavailableUpdating" and
// "unavailable-updating" match, "Unavailable-Updating" does not. An unknown name gives nullopt and
// leaves the reaction to the caller.
std::optional<DependencyStatus> DependencyStatusFromString(const std::string& name) {
    for (DependencyStatus status : kAll)
        if (name == ToString(status) || name == dashed(ToString(status))) return status;
    return std::nullopt;
}

Future<DependencyStatus> FirebaseApp::CheckAndFixDependenciesAsync() {
    // Must run before the settings are copied below, or the first check could miss the values from
    // the file.
    AppSimulation::EnsureDefaultsLoaded();
    AppRuntime& rt = runtime();
    ++rt.checksStarted;
    Promise<DependencyStatus> promise;
    const uint64_t generation = rt.generation;
    // A copy, so changing the settings while this check is pending affects only later checks.
    const AppSettings settings = AppSimulation::settings;
    engine::Dispatcher::PostAfterRealtime(settings.checkLatencySeconds, [promise, generation, settings]() mutable {
        // A check from before a Reset stops here: it neither sets its promise nor overwrites the
        // new runtime's last status.
        if (runtime().generation != generation) return;
        if (settings.checkThrows) {
            // The error path leaves lastStatus at its previous value.
            promise.SetError(TaskException{"System.InvalidOperationException", "The dependency check could not run on this device.", std::nullopt, {}});
            return;
        }
        // Stored before the promise is completed, so code reacting to the result already reads the
        // new status from LastDependencyStatus.
        runtime().lastStatus = settings.dependencyStatus;
        promise.SetResult(settings.dependencyStatus);
    });
    return promise.future();
}

// Gives UnavailableOther until a check has completed with a status.
DependencyStatus FirebaseApp::LastDependencyStatus() { return runtime().lastStatus; }

namespace {

// Reads the "app" section of `file` into `parsed`; an empty string or the error naming the file and the field.
std::string parseFile(const std::filesystem::path& file, AppSettings& parsed) {
    std::string error;
    // Starting from fresh settings lets a file name only the fields it changes.
    parsed = AppSettings{};
    engine::ReadContentFile(file, [&](const engine::ContentObject& root) {
        const engine::ContentObject app = root.Object("app");
        if (auto status = app.OptionalField("dependencyStatus")) {
            const std::string name = status->String();
            auto value = DependencyStatusFromString(name);
            // The dereference below relies on Fail not returning.
            if (!value) status->Fail("unknown status \"" + name + "\"");
            parsed.dependencyStatus = *value;
        }
        app.OptionalSeconds("checkLatencySeconds", parsed.checkLatencySeconds);
        app.OptionalBool("checkThrows", parsed.checkThrows);
    }, error);
    return error;
}

AppSettings builtIn() { return {}; }

// The defaults, read once from sim/firebase.json.
common::SimulationDefaults<AppSettings>& defaults() {
    // Built on first use, so the reset hook and the checks find it ready whatever the order of
    // static initialization.
    static common::SimulationDefaults<AppSettings> instance("sim/firebase.json", builtIn, parseFile);
    return instance;
}

}  // namespace

std::string AppSimulation::LoadDefaults(const std::filesystem::path& file) {
    // A failed load returns before Reset, so the live settings and pending checks carry on
    // unchanged.
    if (std::string error = defaults().Load(file); !error.empty()) return error;
    Reset();
    return {};
}

void AppSimulation::EnsureDefaultsLoaded() {
    // EnsureLoaded is true only for the call that put the file's values in place, so later checks
    // do not overwrite settings changed since then.
    if (defaults().EnsureLoaded()) settings = defaults().get();
}

void AppSimulation::Reset() {
    AppRuntime& rt = runtime();
    // Carried over the wipe below. Otherwise the counter would fall back to 1, and a pending check
    // posted under generation 1 would count as current again.
    uint64_t next = rt.generation + 1;
    rt = AppRuntime{};
    rt.generation = next;
    EnsureDefaultsLoaded();
    // Needed even after the line above, which copies the defaults only on their first read. This
    // assignment discards changes made to the live settings on later resets too.
    settings = defaults().get();
}

int AppSimulation::ChecksStarted() { return runtime().checksStarted; }

namespace {
// A new engine is a fresh device: the simulation starts over from its defaults.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("firebase.app", [] { AppSimulation::Reset(); });
}  // namespace

}  // namespace sdk::firebase
