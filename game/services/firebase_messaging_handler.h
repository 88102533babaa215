// Connects the game to Cloud Messaging once analytics is ready; everything it learns goes to the debug log.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "game/core/notification.h"
#include "sdk/firebase/messaging/messaging.h"

// A scene component without an instance rule. Once the analytics handler is ready it adds the
// token and message listeners, subscribes to a topic named after the build version, asks the
// messaging service for permission and, once per installation, asks Android for the permission
// to post notifications.
class FirebaseMessagingHandler : public engine::Component {
public:
    // Saved-state key of the one-time Android permission request; only its presence is tested.
    static constexpr const char* FirstRunKey = "HasRequestedNotificationPermission";

    // When false the handler writes no log line at all.
    bool DebugMode = false;

    // Creation step: the set-up waits for the analytics handler's OnInitialized.
    void Awake() override;
    // Removes the listeners from the messaging service.
    void OnDestroy() override;

    // The set-up (runs when analytics is ready).
    void AssignToken();
    void OnTokenReceived(const sdk::firebase::MessagingSender& sender, const sdk::firebase::TokenReceivedEventArgs& token);
    void OnMessageReceived(const sdk::firebase::MessagingSender& sender, const sdk::firebase::MessageReceivedEventArgs& e);
    // Logs how a service call ended; true only when it completed.
    bool LogTaskCompletion(const sdk::firebase::Future<>& task, const std::string& operation);
    // Asks Android for "android.permission.POST_NOTIFICATIONS" unless it is granted; the answer is not awaited.
    void RequestNotificationPermission();

private:
    // Publishes the operations without callbacks for play scripts ("FirebaseMessagingHandler.AssignToken").
    void RegisterOperations();
    void Log(const std::string& text) const;

    Notification::Id analyticsReady_ = 0;  // our entry in the analytics handler's OnInitialized
    uint64_t tokenListener_ = 0;           // listener ids at the messaging service; 0 while not set up
    uint64_t messageListener_ = 0;
};
