// Fetches the remote configuration once at launch and merges it into the typed records the ads read.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"
#include "game/core/notification.h"
#include "sdk/firebase/remote_config/remote_config.h"

// One remote-configuration record: what the rest of the game reads instead of the service.
class remoteData {
public:
    enum class Type { String = 0, Number = 1, Bool = 2 };

    std::string key;           // the configuration key; compared without regard to letter case
    std::string value;         // current value as text; the scene set-up's text until the first merge
    std::string defaultvalue;  // used when the service has no value for the key
    Type valueType = Type::String;
};

// "String", "Number" or "Bool".
const char* TypeName(remoteData::Type type);

// Persistent service (the first one keeps its place; later copies destroy their own object).
// Waits for Firebase start-up, fetches once with no cache, activates and merges the values into
// RemoteData, then raises OnRemoteConfigUpdated. Status lines are written only while the debug
// switch handed over by the scene set-up is on; errors always.
class FirebaseRemoteConfigHandler : public engine::Component {
public:
    static inline engine::Ref<FirebaseRemoteConfigHandler> Instance;
    // Raised after every merge into the records / when a fetch ends in failure. Subscribing and
    // unsubscribing are safe from any thread; raising happens on the main thread.
    static inline Notification OnRemoteConfigUpdated;
    static inline Notification OnRemoteConfigFailed;
    // The debug switch the status lines follow: the ad controller's DebugMode, asked at each line.
    // The ad controller is not this service's to see, so the scene set-up hands the switch over;
    // while it is unset no status line is written.
    static inline std::function<bool()> DebugModeSwitch;

    // The records, from the scene set-up. Order matters: record 0 is the interstitial cool-down
    // and record 19 the commercial interval (both Number). An empty slot stands for a missing record.
    std::vector<std::optional<remoteData>> RemoteData;
    // The in-app defaults handed to the service. Nothing fills it, so the service knows no defaults.
    sdk::firebase::ConfigDefaults dict;
    // Scene callbacks run right after OnRemoteConfigUpdated.
    engine::UnityEvent onRemoteConfigUpdated;
    // True after the first merge; guards the initialisation.
    bool initialized = false;

    void Awake() override;
    void Start() override;

    // Whether the first record with this key (letter case ignored) that has a non-blank value
    // holds `expectedValue` (trimmed, letter case ignored). False for an empty key or no records.
    bool IsKeyMatchValue(const std::string& key, const std::string& expectedValue) const;
    // The trimmed value of the first record with this key, or "default" after an error line.
    std::string GetRemoteDataValueByString(const std::string& key) const;
    // The trimmed value of RemoteData[index], or "default" after an error line.
    std::string GetRemoteDataValueByIndex(int index) const;
    // Returns the service's text for a key it knows; else hands the service `defaultValue` for it,
    // fetches and activates in the background, and returns `value` unchanged.
    std::string AddOrUpdateKey(const std::string& key, const std::string& value, const std::string& defaultValue);

    // The typed merge of the service's values into the records, then the updated notifications.
    void LoadManual_RemoteData();
    // Every record takes its default value, then the updated notifications.
    void LoadManual_DefaultData();
    // Defaults, fetch, activate and merge, in the background; does nothing once initialized.
    void InitializeFirebase_RemoteConfig(const sdk::firebase::ConfigDefaults& dictionary);

private:
    // Publishes the operations without callbacks for play scripts ("FirebaseRemoteConfigHandler.LoadManual_RemoteData").
    void RegisterOperations();
    engine::Routine StartAfterFirebase();
    engine::Routine InitializeRoutine(sdk::firebase::ConfigDefaults dictionary);
    // The fetch and its completion; the task ends when the completion has run.
    sdk::firebase::Future<> FetchDataAsync();
    void OnFetchCompleted(const sdk::firebase::Future<>& fetch, sdk::firebase::Promise<> handled);
    void RaiseUpdated();
};
