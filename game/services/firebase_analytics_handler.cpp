// Firebase Analytics: set-up once Firebase is ready, the launch event, and the event forwarding.
#include "game/services/firebase_analytics_handler.h"

#include <algorithm>
#include <chrono>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/process_state.h"
#include "game/services/firebase_initializer.h"
#include "sdk/firebase/analytics/firebase_analytics.h"

using sdk::firebase::FirebaseAnalytics;

// Switches Firebase Analytics on once Firebase is ready and forwards game events to it. The first
// handler subscribes to the initializer's notification and then checks whether Firebase was ready
// already, so either creation order works. Set-up runs once, guarded by isInitialized, and the
// same flag gates every logging method. A later copy destroys its object before it subscribes or
// registers anything.
void FirebaseAnalyticsHandler::Awake() {
    if (Instance) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = engine::Ref<FirebaseAnalyticsHandler>(this);
    RegisterOperations();
    engine::Ref<FirebaseAnalyticsHandler> self(this);
    firebaseReady_ = FirebaseInitializer::OnInitialized.Subscribe([self] {
        if (self) self->InitializeFirebase_Analytics();
    });
    // Checked after subscribing, for the case where the notification was raised before this
    // handler existed. Should both paths fire, the second call returns at the isInitialized guard.
    if (FirebaseInitializer::Instance && FirebaseInitializer::Instance->FirebaseInitialized()) InitializeFirebase_Analytics();
}

void FirebaseAnalyticsHandler::OnDestroy() {
    // A duplicate handler never subscribed, so it arrives here with the initial id 0.
    FirebaseInitializer::OnInitialized.Unsubscribe(firebaseReady_);
    firebaseReady_ = 0;
}

void FirebaseAnalyticsHandler::InitializeFirebase_Analytics() {
    if (isInitialized) return;
    engine::Debug::Log("Initializing Firebase Analytics...");
    FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
    FirebaseAnalytics::SetUserProperty(FirebaseAnalytics::UserPropertySignUpMethod, "Google");
    // The parts add up to 30 minutes, or 1800 seconds.
    FirebaseAnalytics::SetSessionTimeoutDuration(std::chrono::hours(0) + std::chrono::minutes(30) + std::chrono::seconds(0));
    // Set before the listeners run, so events they log are forwarded and a nested set-up call
    // returns at once.
    isInitialized = true;
    engine::Ref<FirebaseAnalyticsHandler> self(this);
    OnInitialized.Invoke();
    // A listener of the static notification may have destroyed this handler, and onInitialized is
    // a member, so self is tested again.
    if (self) onInitialized.Invoke();
    // Sent after both notifications, so events logged by listeners come before the launch event.
    FirebaseAnalytics::LogEvent(FirebaseAnalytics::EventAppOpen);
    engine::Debug::Log("Firebase Analytics initialized.");
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName) {
    if (!isInitialized) return;
    FirebaseAnalytics::LogEvent(eventName);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName, const std::string& parameterName,
                                                const std::string& parameterValue) {
    if (!isInitialized) return;
    FirebaseAnalytics::LogEvent(eventName, parameterName, parameterValue);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) {
    if (!isInitialized) return;
    std::vector<sdk::firebase::Parameter> list;
    for (const auto& [name, value] : parameters) list.emplace_back(name, value);
    FirebaseAnalytics::LogEvent(eventName, list);
}

void FirebaseAnalyticsHandler::LogFirebaseEvent_Group(const std::string& eventName, int totalParameters,
                                                      const std::vector<std::string>& parameterName,
                                                      const std::vector<std::string>& parameterValue) {
    if (!isInitialized) return;
    // A negative count becomes 0 before the cast; cast directly, -1 would turn into a huge size_t
    // and trigger the error below.
    size_t count = size_t(std::max(0, totalParameters));
    const size_t available = std::min(parameterName.size(), parameterValue.size());
    // With 5 asked for, 3 names and 2 values, available is 2: the error is logged and the event
    // still goes out with the first two pairs.
    if (count > available) {
        engine::Debug::LogError("LogFirebaseEvent_Group: " + std::to_string(totalParameters) + " parameters asked for event '" +
                                eventName + "' but only " + std::to_string(available) + " given");
        count = available;
    }
    std::vector<sdk::firebase::Parameter> list;
    for (size_t i = 0; i < count; ++i) list.emplace_back(parameterName[i], parameterValue[i]);
    FirebaseAnalytics::LogEvent(eventName, list);
}

void FirebaseAnalyticsHandler::RegisterOperations() {
    using engine::OperationArgs;
    using engine::Operations;
    engine::Ref<FirebaseAnalyticsHandler> self(this);
    engine::Ref<engine::Object> owner(this);
    Operations::Register("FirebaseAnalyticsHandler.InitializeFirebase_Analytics", owner, 0,
                         [self](const OperationArgs&) { self->InitializeFirebase_Analytics(); });
    // Only the overload with a bare event name is offered as an operation; its single argument is
    // that name.
    Operations::Register("FirebaseAnalyticsHandler.LogFirebaseEvent", owner, 1,
                         [self](const OperationArgs& a) { self->LogFirebaseEvent(a.at(0)); });
}

namespace {
// A new engine starts without the handler and with nobody listening to its notification.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.firebase_analytics_handler", [] {
    FirebaseAnalyticsHandler::Instance = {};
    // The notification is static, so subscriptions left in it would otherwise carry over into the
    // next engine.
    FirebaseAnalyticsHandler::OnInitialized.Clear();
});
}  // namespace
