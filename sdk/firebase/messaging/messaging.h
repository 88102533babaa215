// Simulated Firebase Cloud Messaging: token and message listeners, topics, the permission request.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sdk/firebase/future.h"

namespace sdk::firebase {

// The messaging service's error codes, as carried by a failed task's Firebase exception.
enum class MessagingError {
    None = 0,
    FailedToRegisterForRemoteNotifications = 1,
    InvalidTopicName = 2,
    NoRegistrationToken = 3,
    Unknown = 4,
};
// "InvalidTopicName" and so on; "Unknown" for a code outside the enumeration.
const char* MessagingErrorName(int code);

struct FirebaseMessage {
    std::string From;
    std::string MessageId;
    std::map<std::string, std::string> Data;
};

// Who raised a listener call (the messaging service itself).
struct MessagingSender {
    std::string name = "FirebaseMessaging";
};
struct TokenReceivedEventArgs {
    std::string Token;
};
struct MessageReceivedEventArgs {
    FirebaseMessage Message;
};

using TokenReceivedListener = std::function<void(const MessagingSender&, const TokenReceivedEventArgs&)>;
using MessageReceivedListener = std::function<void(const MessagingSender&, const MessageReceivedEventArgs&)>;

// The client of Cloud Messaging. Listener calls and task results arrive on the main thread
// through the engine's dispatcher, never inside the call that caused them.
class FirebaseMessaging {
public:
    // Adding the first token listener registers the device: the registration token follows.
    // Returns an id for RemoveListener.
    static uint64_t AddTokenReceivedListener(TokenReceivedListener listener);
    static uint64_t AddMessageReceivedListener(MessageReceivedListener listener);
    static void RemoveListener(uint64_t id);

    // Subscribes to `topic`. Names follow the service's rule: an optional "/topics/" prefix, then
    // 1 to 900 of a-z A-Z 0-9 - _ . ~ %. A refused name ends the task faulted (InvalidTopicName).
    static Future<> SubscribeAsync(const std::string& topic);
    static Future<> UnsubscribeAsync(const std::string& topic);
    // The service's own permission prompt (on Android it needs no answer from the user).
    static Future<> RequestPermissionAsync();

    static bool IsValidTopicName(const std::string& topic);
};

// The control side, for tests and play scripts.
class MessagingSimulation {
public:
    enum class TaskOutcome { Complete, Fail, Cancel, Never };

    // How later subscriptions end (a valid name that completes still needs this to be Complete);
    // `error` is the code a failure carries.
    static void SetSubscribeOutcome(TaskOutcome outcome, MessagingError error = MessagingError::Unknown);
    static void SetPermissionOutcome(TaskOutcome outcome, MessagingError error = MessagingError::Unknown);
    // The token handed out at registration; empty means the device gets none.
    static void SetToken(const std::string& token);
    // Real seconds before results and listener calls arrive; 0 means next frame.
    static void SetLatency(double seconds);

    // Delivers a message to the message listeners (as if it arrived from the server) and a new
    // token to the token listeners.
    static void DeliverMessage(const FirebaseMessage& message);
    static void DeliverToken(const std::string& token);

    static std::vector<std::string> SubscribedTopics();
    static std::vector<std::string> SubscribeRequests();  // every name asked for, in order
    static int PermissionRequests();
    static size_t ListenerCount();

    // Back to the defaults: everything completes, token "sim-fcm-token", 0.1 s latency, no listeners.
    static void Reset();
};

}  // namespace sdk::firebase
