// Firebase App: the dependency check that must pass before any Firebase service is used.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The task type is shared by every simulated Firebase service.
#include "sdk/firebase/future.h"

namespace sdk::firebase {

// Names as the SDK spells them (UnavilableMissing included).
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavilableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
std::string ToString(DependencyStatus status);  // "UnavailableUpdating"
// Accepts the name ("UnavailableOther") or its dashed lower-case form ("unavailable-other").
std::optional<DependencyStatus> DependencyStatusFromString(const std::string& name);

class FirebaseApp {
public:
    // Checks (and on a device would repair) what Firebase needs. The task ends on the simulated
    // SDK side after AppSimulation::settings.checkLatencySeconds of real time with the simulated
    // status, or faults (a "System.InvalidOperationException") when the simulation says the check
    // throws. Continue with ContinueWithOnMainThread; a routine can poll IsCompleted().
    static Future<DependencyStatus> CheckAndFixDependenciesAsync();
    // The status of the last finished check; UnavailableOther before any.
    static DependencyStatus LastDependencyStatus();
};

struct AppSettings {
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    double checkLatencySeconds = 0.2;  // real time
    bool checkThrows = false;          // the check's task faults instead of ending with a status
};

// Control panel of the simulated Firebase App, for tests and play scripts.
struct AppSimulation {
    static inline AppSettings settings;
    // Reads the "app" section of `file` (sim/firebase.json) as the new defaults and applies them.
    // Returns an empty string or an error naming the file and the field.
    static std::string LoadDefaults(const std::filesystem::path& file);
    // Without a LoadDefaults call, the defaults are read once, at the first check or Reset, from
    // engine::Application::contentPath / "sim/firebase.json" (a bad file logs its error).
    static void EnsureDefaultsLoaded();
    // Defaults back; checks in flight are dropped (their tasks never end).
    static void Reset();
    static int ChecksStarted();
};

}  // namespace sdk::firebase
