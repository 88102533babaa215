// Fetches the remote configuration once at launch and merges it into the typed records the ads read.
#include "game/services/firebase_remote_config_handler.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "game/services/firebase_initializer.h"
#include "game/services/remote_config_text.h"

using sdk::firebase::FirebaseRemoteConfig;
using sdk::firebase::Future;
using sdk::firebase::Promise;

namespace {

// Status lines follow the debug switch the scene set-up handed over; without one they are not written.
void DebugLog(const std::string& text) {
    // The switch is asked for each line, so turning it on or off takes effect at the next one. It
    // has to be tested before the call, because calling an empty std::function throws.
    const auto& debugMode = FirebaseRemoteConfigHandler::DebugModeSwitch;
    if (debugMode && debugMode()) engine::Debug::Log(text);
}

// Why a finished task failed, or nothing when it succeeded.
template <class T>
std::string FailureOf(const Future<T>& task) {
    // An empty result stands for success, and an unfinished task gives one too, so callers must
    // wait for completion before asking.
    if (task.IsCanceled()) return "A task was canceled.";
    if (task.IsFaulted()) return sdk::firebase::FirebaseError(*task.Exception()).what();
    return "";
}

// GetRemoteDataValueByString and GetRemoteDataValueByIndex answer with this text whenever they
// have no usable value, so their callers do not have to handle an empty string.
const std::string kDefaultText = "default";

}  // namespace

const char* TypeName(remoteData::Type type) {
    switch (type) {
        case remoteData::Type::String: return "String";
        case remoteData::Type::Number: return "Number";
        case remoteData::Type::Bool: return "Bool";
    }
    // Reached only by a number cast to the enum that matches none of its three values.
    return "Unknown";
}

void FirebaseRemoteConfigHandler::Awake() {
    // The test comes before the registration below, so a later copy neither takes over Instance
    // nor publishes operations bound to an object about to be destroyed.
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    RegisterOperations();
    DebugLog("FirebaseRemoteConfigHandler Awake called");
}

void FirebaseRemoteConfigHandler::Start() {
    if (Instance.get() != this) return;  // a copy on its way out
    StartRoutine(StartAfterFirebase());
}

engine::Routine FirebaseRemoteConfigHandler::StartAfterFirebase() {
    // A failed check does not hold remote configuration back: it starts all the same.
    if (FirebaseInitializer::Instance) {
        // The wait is for completion only, whatever the outcome. Without an initializer in the
        // scene the routine goes straight on to remote configuration.
        auto initialization = FirebaseInitializer::Instance->WaitForFirebaseInitializedAsync();
        auto firebaseChecked = [initialization] { return initialization.IsCompleted(); };
        co_await engine::Wait::Until(firebaseChecked);
    }
    InitializeFirebase_RemoteConfig(dict);
    DebugLog("FirebaseRemoteConfigHandler Start called");
}

void FirebaseRemoteConfigHandler::InitializeFirebase_RemoteConfig(const sdk::firebase::ConfigDefaults& dictionary) {
    if (initialized) return;
    StartRoutine(InitializeRoutine(dictionary));
}

// The dictionary is taken by value because the routine suspends: a reference could outlive the
// caller's object. An empty failure text lets the next stage run. If SetDefaultsAsync throws "x",
// for example, failure becomes "x", defaults stays empty, both waits and the fetch are skipped,
// and the records take their default values.
engine::Routine FirebaseRemoteConfigHandler::InitializeRoutine(sdk::firebase::ConfigDefaults dictionary) {
    if (initialized) co_return;
    std::string failure;
    // The optional stays empty when the call throws, which skips the wait below and keeps the
    // exception's text. The waiting is done after the try block because co_await is not allowed
    // inside a catch handler.
    std::optional<Future<>> defaults;
    try {
        defaults = FirebaseRemoteConfig::DefaultInstance().SetDefaultsAsync(dictionary);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (defaults) {
        auto defaultsSet = [task = *defaults] { return task.IsCompleted(); };
        co_await engine::Wait::Until(defaultsSet);
        failure = FailureOf(*defaults);
    }
    std::optional<Future<>> fetch;
    if (failure.empty()) {
        try {
            fetch = FetchDataAsync();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    if (fetch) {
        auto fetched = [task = *fetch] { return task.IsCompleted(); };
        co_await engine::Wait::Until(fetched);
        // This is the outcome of the handling in OnFetchCompleted, not of the fetch alone. A fetch
        // that the service reports as failed has already been merged there and counts as success
        // here; only an exception during the handling leads to the manual defaults.
        failure = FailureOf(*fetch);
    }
    if (failure.empty()) {
        DebugLog("Firebase RemoteConfig initialized successfully.");
    } else {
        LoadManual_DefaultData();
        DebugLog("Remote Config Init Failed: " + failure + " So loading manual");
    }
}

Future<> FirebaseRemoteConfigHandler::FetchDataAsync() {
    DebugLog("Fetching data...");
    // The caller waits on this promise rather than on the fetch, so it resumes only after
    // OnFetchCompleted has settled it, which on success means after activation and merge.
    Promise<> handled;
    // Zero cache expiration: always ask the server for fresh values.
    auto fetch = FirebaseRemoteConfig::DefaultInstance().FetchAsync(0.0);
    engine::Ref<FirebaseRemoteConfigHandler> self(this);
    fetch.ContinueWithOnMainThread([self, handled](const Future<>& task) {
        if (!self) return;  // the handler is gone; nobody reads the records any more
        self->OnFetchCompleted(task, handled);
    });
    return handled.future();
}

void FirebaseRemoteConfigHandler::OnFetchCompleted(const Future<>& fetch, Promise<> handled) {
    try {
        // The task's state only picks a log line. What happens next depends on the fetch status
        // the service reports, so a canceled or faulted task still goes through the switch below.
        if (fetch.IsCanceled())
            DebugLog("Fetch canceled.");
        else if (fetch.IsFaulted())
            DebugLog("Fetch encountered an error.");
        else
            DebugLog("Fetch completed successfully!");

        auto& config = FirebaseRemoteConfig::DefaultInstance();
        const sdk::firebase::ConfigInfo info = config.Info();
        switch (info.lastFetchStatus) {
            // A pending fetch settles the promise without a merge: the records keep their present
            // values, initialized stays as it was and no notification is raised.
            case sdk::firebase::LastFetchStatus::Pending:
                DebugLog("Latest Fetch call still pending");
                handled.SetResult({});
                return;
            case sdk::firebase::LastFetchStatus::Failure:
                // Listeners hear of the failure first and of the update second, because the merge
                // that follows raises OnRemoteConfigUpdated. By then each record holds what the
                // service still had for its key, or its default.
                OnRemoteConfigFailed.Raise();
                if (info.lastFetchFailureReason == sdk::firebase::FetchFailureReason::Throttled)
                    DebugLog("Fetch throttled until " + FormatDateTime(info.throttledEndTime));
                else if (info.lastFetchFailureReason == sdk::firebase::FetchFailureReason::Error)
                    DebugLog("Fetch failed for unknown reason");
                LoadManual_RemoteData();
                handled.SetResult({});
                return;
            case sdk::firebase::LastFetchStatus::Success: {
                engine::Ref<FirebaseRemoteConfigHandler> self(this);
                // The activation result is ignored, so the merge runs whether or not new values
                // became active. The lambda needs its own try block because it runs after the
                // outer one has been left, and it is mutable so that it can settle its copy of the
                // promise.
                config.ActivateAsync().ContinueWithOnMainThread([self, handled](const Future<bool>&) mutable {
                    if (!self) return;
                    try {
                        self->LoadManual_RemoteData();
                        const auto fetchTime = FirebaseRemoteConfig::DefaultInstance().Info().fetchTime;
                        DebugLog("Remote data loaded and ready (last fetch time " + FormatDateTime(fetchTime) + ").");
                        handled.SetResult({});
                    } catch (const std::exception& e) {
                        handled.SetError(sdk::firebase::TaskException{"System.Exception", e.what(), {}, {}});
                    }
                });
                // The promise is deliberately still open at this point; the continuation above
                // settles it.
                return;
            }
        }
        // Reached only for a status outside the three cases. Without it InitializeRoutine would
        // wait for ever.
        handled.SetResult({});
    } catch (const std::exception& e) {
        // The error text travels through the promise to InitializeRoutine, which then falls back
        // to LoadManual_DefaultData.
        handled.SetError(sdk::firebase::TaskException{"System.Exception", e.what(), {}, {}});
    }
}

// Each record is matched to a service key, its text is checked against the record's type, and the
// value's source decides what is stored. Records without a matching key take their default. The
// notifications go out once, after the whole list, so listeners do not see a half-merged set.
void FirebaseRemoteConfigHandler::LoadManual_RemoteData() {
    DebugLog("LoadManual_RemoteData Called");
    auto& config = FirebaseRemoteConfig::DefaultInstance();
    const std::vector<std::string> keys = config.Keys();
    for (auto& slot : RemoteData) {
        if (!slot) continue;  // a missing record has nothing to merge into
        remoteData& record = *slot;
        const std::string wanted = NormaliseKey(record.key);
        auto found = std::find_if(keys.begin(), keys.end(), [&](const std::string& k) { return NormaliseKey(k) == wanted; });
        if (found == keys.end()) {
            record.value = record.defaultvalue;
            DebugLog("Key '" + record.key + "' not found in Remote Config \u2014 using default: " + record.defaultvalue);
            continue;
        }
        // The service is asked with its own spelling of the key, since the record's may differ in
        // letter case: a record "CheckInternet" also finds "checkinternet".
        const sdk::firebase::ConfigValue remote = config.GetValue(*found);
        std::string text;
        bool mismatch = false;
        // The text is tested before the typed getter is called, so unsuitable text ends as a
        // mismatch instead of reaching the conversion. Bool values are stored as "True" or
        // "False", the same spelling the record loader demands of defaults.
        switch (record.valueType) {
            case remoteData::Type::Bool:
                if (ParsesAsBool(remote.StringValue))
                    text = remote.BooleanValue() ? "True" : "False";
                else
                    mismatch = true;
                break;
            case remoteData::Type::Number:
                if (ParsesAsDouble(remote.StringValue))
                    text = FormatNumber(remote.DoubleValue());
                else
                    mismatch = true;
                break;
            case remoteData::Type::String:
                text = remote.StringValue;
                break;
            default:
                text.clear();
                break;
        }
        if (mismatch) {
            engine::Debug::LogError("Type mismatch for key '" + record.key + "': Expected " + TypeName(record.valueType) +
                                    ", got incompatible value. Using empty.");
            // The record does not fall back to its own default here. A Number record with default
            // "30" that receives "abc" ends up empty, and GetRemoteDataValueByString then answers
            // "default", not "30".
            record.value.clear();
            continue;
        }
        // The converted text is stored only when it came from the server. For the other two
        // sources the record's own default wins, and the line is written as an error, whatever the
        // debug switch says.
        switch (remote.Source) {
            case sdk::firebase::ValueSource::DefaultValue:
                record.value = record.defaultvalue;
                engine::Debug::LogError("Key '" + record.key + "' found only in defaults \u2014 using default: " + record.defaultvalue);
                break;
            case sdk::firebase::ValueSource::RemoteValue:
                record.value = text;
                DebugLog("Fetched value for key '" + record.key + "': " + text + " (from server)");
                break;
            case sdk::firebase::ValueSource::StaticValue:
                record.value = record.defaultvalue;
                engine::Debug::LogError("Key '" + record.key + "' does NOT exist on server \u2014 using default: " + record.defaultvalue);
                break;
        }
    }
    // Set before the notifications so that listeners already see the handler as initialized. Any
    // merge sets it, including one started by a play script, and InitializeFirebase_RemoteConfig
    // does nothing afterwards.
    initialized = true;
    RaiseUpdated();
}

void FirebaseRemoteConfigHandler::LoadManual_DefaultData() {
    DebugLog("LoadManual_RemoteData Called");
    try {
        auto& config = FirebaseRemoteConfig::DefaultInstance();
        for (auto& slot : RemoteData) {
            if (!slot) continue;
            (void)config.GetValue(slot->key);  // asked only to learn whether the service answers at all
            slot->value = slot->defaultvalue;
            DebugLog("Fetched value for key " + slot->key + ": " + slot->defaultvalue);
        }
    } catch (const std::exception& e) {
        // The service may throw halfway through the list, so all records are set again from the
        // start. Repeating the ones already done changes nothing, and the flag and notifications
        // below follow either way.
        for (auto& slot : RemoteData)
            if (slot) slot->value = slot->defaultvalue;
        DebugLog(std::string("Remote Config Init Failed: ") + e.what());
    }
    initialized = true;
    RaiseUpdated();
}

void FirebaseRemoteConfigHandler::RaiseUpdated() {
    OnRemoteConfigUpdated.Raise();
    onRemoteConfigUpdated.Invoke();
}

bool FirebaseRemoteConfigHandler::IsKeyMatchValue(const std::string& key, const std::string& expectedValue) const {
    if (key.empty() || RemoteData.empty()) return false;
    const std::string wanted = NormaliseKey(key);
    for (const auto& slot : RemoteData) {
        if (!slot || NormaliseKey(slot->key) != wanted) continue;
        const std::string value = TrimText(slot->value);
        // A blank value does not end the search; a later record with the same key may still
        // answer. With "A" blank in one record and "True" in the next, asking for "a" and "true"
        // gives true, while GetRemoteDataValueByString stops at the first and returns "default".
        if (!value.empty()) return EqualsIgnoreCase(value, expectedValue);
    }
    return false;
}

std::string FirebaseRemoteConfigHandler::GetRemoteDataValueByString(const std::string& key) const {
    if (key.empty()) {
        engine::Debug::LogError("GetRemoteDataValueByString: Key is null or empty.");
        return kDefaultText;
    }
    if (RemoteData.empty()) {
        engine::Debug::LogError("GetRemoteDataValueByString: RemoteData array is null or empty.");
        return kDefaultText;
    }
    const std::string wanted = NormaliseKey(key);
    for (const auto& slot : RemoteData) {
        if (!slot || NormaliseKey(slot->key) != wanted) continue;
        const std::string value = TrimText(slot->value);
        if (value.empty()) {
            engine::Debug::LogError("GetRemoteDataValueByString: Value for key '" + key + "' is empty. Returning default.");
            return kDefaultText;
        }
        return value;
    }
    engine::Debug::LogError("GetRemoteDataValueByString: Key '" + key + "' not found.");
    return kDefaultText;
}

std::string FirebaseRemoteConfigHandler::GetRemoteDataValueByIndex(int index) const {
    if (RemoteData.empty()) {
        engine::Debug::LogError("GetRemoteDataValueByIndex: RemoteData array is null or empty.");
        return kDefaultText;
    }
    // With 20 records, indexes 0 to 19 pass and 20 is refused with "(0 to 19)". The size minus one
    // in the message cannot wrap around, because an empty list has already returned.
    if (index < 0 || size_t(index) >= RemoteData.size()) {
        engine::Debug::LogError("GetRemoteDataValueByIndex: Index " + std::to_string(index) + " out of range (0 to " +
                                std::to_string(RemoteData.size() - 1) + ").");
        return kDefaultText;
    }
    const auto& slot = RemoteData[size_t(index)];
    if (!slot) {
        engine::Debug::LogError("GetRemoteDataValueByIndex: RemoteData[" + std::to_string(index) + "] is null.");
        return kDefaultText;
    }
    const std::string value = TrimText(slot->value);
    if (value.empty()) {
        engine::Debug::LogError("At GetRemoteDataValueByIndex: Value at index " + std::to_string(index) + " is empty. Returning default.");
        return kDefaultText;
    }
    return value;
}

// A key the service already knows gives back the service's text, and both value arguments are
// ignored. Otherwise value comes back at once, before the background fetch has ended, so only a
// later call can see its result. RemoteData is not touched and no update notification is raised.
std::string FirebaseRemoteConfigHandler::AddOrUpdateKey(const std::string& key, const std::string& value,
                                                        const std::string& defaultValue) {
    try {
        auto& config = FirebaseRemoteConfig::DefaultInstance();
        const std::string wanted = NormaliseKey(key);
        for (const std::string& known : config.Keys()) {
            if (NormaliseKey(known) != wanted) continue;
            DebugLog("Already have this key: " + known);
            return config.GetValue(known).StringValue;
        }
        (void)config.SetDefaultsAsync({{key, defaultValue}});
        // The continuations capture only a copy of the key, so they do not depend on this handler
        // still existing. A fetch that did not succeed ends here without activation or a log line.
        config.FetchAsync(0.0).ContinueWithOnMainThread([key](const Future<>& fetch) {
            if (!fetch.IsCompletedSuccessfully()) return;
            try {
                FirebaseRemoteConfig::DefaultInstance().ActivateAsync().ContinueWithOnMainThread(
                    [key](const Future<bool>&) { DebugLog("Key added to Remote Config: " + key); });
            } catch (const std::exception& e) {
                engine::Debug::LogError(std::string("AddOrUpdateKey: ") + e.what());
            }
        });
    } catch (const std::exception& e) {
        // Lookups never throw into the game: the service could not be asked at all.
        engine::Debug::LogError(std::string("AddOrUpdateKey: ") + e.what());
    }
    return value;
}

namespace {
// A new engine starts without the handler and with nobody listening to its notifications.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.remote_config_handler", [] {
    // These statics belong to the process and outlive an engine. A leftover live Instance would
    // make Awake treat the next handler as a copy and destroy it.
    FirebaseRemoteConfigHandler::Instance = {};
    FirebaseRemoteConfigHandler::OnRemoteConfigUpdated.Clear();
    FirebaseRemoteConfigHandler::OnRemoteConfigFailed.Clear();
    FirebaseRemoteConfigHandler::DebugModeSwitch = nullptr;
});
}  // namespace
