// Connects the game to Cloud Messaging once analytics is ready; everything it learns goes to the debug log.
#include "game/services/firebase_messaging_handler.h"

#include "engine/application.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "game/services/firebase_analytics_handler.h"
#include "sdk/android/android.h"

using sdk::firebase::FirebaseMessaging;
using sdk::firebase::Future;

// Awake only subscribes to the analytics handler's ready notification; AssignToken does the set-up
// when that arrives, or when it is called by name as a published operation. From then on the two
// listeners and the task continuations report through Log, which writes nothing unless DebugMode
// is on. Callbacks hold an engine::Ref and test it first, because they can arrive after the
// component has gone. OnDestroy undoes the subscription and both listeners through the ids saved
// here.
void FirebaseMessagingHandler::Awake() {
    RegisterOperations();
    engine::Ref<FirebaseMessagingHandler> self(this);
    analyticsReady_ = FirebaseAnalyticsHandler::OnInitialized.Subscribe([self] {
        if (self) self->AssignToken();
    });
}

void FirebaseMessagingHandler::OnDestroy() {
    FirebaseAnalyticsHandler::OnInitialized.Unsubscribe(analyticsReady_);
    analyticsReady_ = 0;
    // A zero id means AssignToken has not added that listener, as when the object goes away before
    // analytics is ready.
    if (messageListener_) FirebaseMessaging::RemoveListener(messageListener_);
    if (tokenListener_) FirebaseMessaging::RemoveListener(tokenListener_);
    messageListener_ = tokenListener_ = 0;
}

void FirebaseMessagingHandler::Log(const std::string& text) const {
    if (DebugMode) engine::Debug::Log("###FIREBASE_PUSH_NOTIFICATION### " + text + " ###FIREBASE_PUSH_NOTIFICATION###");
}

void FirebaseMessagingHandler::AssignToken() {
    engine::Ref<FirebaseMessagingHandler> self(this);
    // A second set-up would only add a second pair of listeners.
    if (!messageListener_)
        messageListener_ = FirebaseMessaging::AddMessageReceivedListener(
            [self](const auto& sender, const auto& e) {
                if (self) self->OnMessageReceived(sender, e);
            });
    if (!tokenListener_)
        tokenListener_ = FirebaseMessaging::AddTokenReceivedListener([self](const auto& sender, const auto& token) {
            if (self) self->OnTokenReceived(sender, token);
        });

    const std::string version = engine::Application::version;
    Log("Build Version: " + version);
    // Unlike the listeners, the topic subscription and the permission request below have no guard,
    // so each call of AssignToken issues both again.
    FirebaseMessaging::SubscribeAsync("Build version = " + version).ContinueWithOnMainThread([self](const Future<>& task) {
        if (self) self->LogTaskCompletion(task, "SubscribeAsync");
    });
    FirebaseMessaging::RequestPermissionAsync().ContinueWithOnMainThread([self](const Future<>& task) {
        if (self) self->LogTaskCompletion(task, "RequestPermissionAsync");
    });

    engine::PrefStore& prefs = engine::Prefs();
    // The key is written even if the permission was already granted or the player has not answered
    // yet, so later launches do not ask again from here. The published
    // RequestNotificationPermission operation does not look at the key.
    if (!prefs.contains(FirstRunKey)) {
        RequestNotificationPermission();
        prefs.writeInt(FirstRunKey, 1);
        prefs.flush();
    }
}

void FirebaseMessagingHandler::OnTokenReceived(const sdk::firebase::MessagingSender&, const sdk::firebase::TokenReceivedEventArgs&) {
    // The token itself identifies the device: it is neither kept nor written out.
    Log("Received Registration Token.");
}

void FirebaseMessagingHandler::OnMessageReceived(const sdk::firebase::MessagingSender&, const sdk::firebase::MessageReceivedEventArgs& e) {
    Log("From: " + e.Message.From);
    Log("Message ID: " + e.Message.MessageId);
}

bool FirebaseMessagingHandler::LogTaskCompletion(const Future<>& task, const std::string& operation) {
    if (task.IsCanceled()) {
        Log(operation + " canceled.");
        return false;
    }
    if (task.IsFaulted()) {
        Log(operation + " encounted an error.");
        // The error detail may be absent, and one fault can wrap several errors; flattening gives
        // each of them its own line.
        if (auto failure = task.Exception()) {
            for (const auto& exception : failure->Flatten()) {
                std::string prefix;
                // With a service code the line starts with "Error.", the code's name and a colon;
                // without one it is the bare error text.
                if (exception.firebaseErrorCode)
                    prefix = std::string("Error.") + sdk::firebase::MessagingErrorName(*exception.firebaseErrorCode) + ": ";
                Log(prefix + exception.ToString());
            }
        }
        return false;
    }
    if (task.IsCompletedSuccessfully()) {
        Log(operation + " completed");
        return true;
    }
    // Reached when the task is in none of the three end states, for instance still running;
    // nothing is logged then.
    return false;
}

void FirebaseMessagingHandler::RequestNotificationPermission() {
    if (sdk::android::Permission::HasUserAuthorizedPermission(sdk::android::kPostNotifications)) {
        Log("Android Notification permission already granted.");
        return;
    }
    Log("Requesting Android POST_NOTIFICATIONS permission...");
    sdk::android::Permission::RequestUserPermission(sdk::android::kPostNotifications);
}
