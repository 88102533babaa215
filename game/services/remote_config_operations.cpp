// Publishes the remote-configuration and messaging handlers' operations by name for play scripts.
#include <string>

#include "engine/log.h"
#include "engine/operations.h"
#include "game/services/firebase_messaging_handler.h"
#include "game/services/firebase_remote_config_handler.h"

// Each handler publishes selected methods under "ClassName.Method" names, and its Awake calls the
// registration here. A script call arrives as a list of text arguments, passes a check that the
// handler still exists, and ends in the ordinary method. Lookup results come back to the script as
// log lines.
void FirebaseRemoteConfigHandler::RegisterOperations() {
    const engine::Ref<engine::Object> owner(this);
    const engine::Ref<FirebaseRemoteConfigHandler> self(this);
    using Args = engine::OperationArgs;
    // The helper itself refers to locals, but the stored closure copies self and call, so it stays
    // valid after this function returns. The handlers passed in must capture nothing, or they
    // would not convert to a plain function pointer.
    auto add = [&](const std::string& name, size_t arity, void (*call)(FirebaseRemoteConfigHandler&, const Args&)) {
        engine::Operations::Register("FirebaseRemoteConfigHandler." + name, owner, arity, [self, call](const Args& args) {
            if (self) call(*self, args);
        });
    };
    // The lookups answer with a log line that scripts can expect.
    add("IsKeyMatchValue", 2, [](FirebaseRemoteConfigHandler& h, const Args& a) {
        engine::Debug::Log("FirebaseRemoteConfigHandler.IsKeyMatchValue: " + std::string(h.IsKeyMatchValue(a[0], a[1]) ? "true" : "false"));
    });
    add("GetRemoteDataValueByString", 1, [](FirebaseRemoteConfigHandler& h, const Args& a) {
        engine::Debug::Log("FirebaseRemoteConfigHandler.GetRemoteDataValueByString: " + h.GetRemoteDataValueByString(a[0]));
    });
    add("GetRemoteDataValueByIndex", 1, [](FirebaseRemoteConfigHandler& h, const Args& a) {
        engine::Debug::Log("FirebaseRemoteConfigHandler.GetRemoteDataValueByIndex: " +
                           h.GetRemoteDataValueByIndex(engine::Operations::Int(a, 0)));
    });
    // The arity must match the highest argument index used in the body. The line shows the
    // immediate return value, not the later fetch.
    add("AddOrUpdateKey", 3, [](FirebaseRemoteConfigHandler& h, const Args& a) {
        engine::Debug::Log("FirebaseRemoteConfigHandler.AddOrUpdateKey: " + h.AddOrUpdateKey(a[0], a[1], a[2]));
    });
    add("LoadManual_RemoteData", 0, [](FirebaseRemoteConfigHandler& h, const Args&) { h.LoadManual_RemoteData(); });
    add("LoadManual_DefaultData", 0, [](FirebaseRemoteConfigHandler& h, const Args&) { h.LoadManual_DefaultData(); });
    add("InitializeFirebase_RemoteConfig", 0, [](FirebaseRemoteConfigHandler& h, const Args&) { h.InitializeFirebase_RemoteConfig(h.dict); });
}

void FirebaseMessagingHandler::RegisterOperations() {
    const engine::Ref<engine::Object> owner(this);
    const engine::Ref<FirebaseMessagingHandler> self(this);
    engine::Operations::Register("FirebaseMessagingHandler.AssignToken", owner, 0, [self](const engine::OperationArgs&) {
        if (self) self->AssignToken();
    });
    // Goes straight to the Android check, past the first-run key that AssignToken consults.
    engine::Operations::Register("FirebaseMessagingHandler.RequestNotificationPermission", owner, 0, [self](const engine::OperationArgs&) {
        if (self) self->RequestNotificationPermission();
    });
}
