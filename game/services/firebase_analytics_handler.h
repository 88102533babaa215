// Firebase Analytics: switched on once Firebase is ready; logs the launch event and the game's events.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/ui.h"
#include "game/core/notification.h"

// Persistent service: the first handler keeps its place, later copies destroy their object.
// Every logging operation does nothing until analytics is set up; events are not queued.
class FirebaseAnalyticsHandler : public engine::Component {
public:
    static inline engine::Ref<FirebaseAnalyticsHandler> Instance;
    // Raised once when analytics is ready (the messaging handler starts from it). Subscribing and
    // unsubscribing are safe from any thread.
    static inline Notification OnInitialized;
    engine::UnityEvent onInitialized;  // scene callbacks, right after OnInitialized
    bool isInitialized = false;

    void Awake() override;
    void OnDestroy() override;

    // Enables collection, sets "sign_up_method" = "Google" and a 30-minute session, logs "app_open".
    // A second call does nothing.
    void InitializeFirebase_Analytics();

    void LogFirebaseEvent(const std::string& eventName);
    void LogFirebaseEvent(const std::string& eventName, const std::string& parameterName, const std::string& parameterValue);
    // One string parameter per entry, in the map's order.
    void LogFirebaseEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters);
    // The first `totalParameters` pairs of the two arrays become string parameters; a count larger
    // than either array is cut to the shorter one (with an error line) instead of reading past it.
    void LogFirebaseEvent_Group(const std::string& eventName, int totalParameters, const std::vector<std::string>& parameterName,
                                const std::vector<std::string>& parameterValue);

private:
    void RegisterOperations();

    uint64_t firebaseReady_ = 0;  // subscription on FirebaseInitializer::OnInitialized
};
