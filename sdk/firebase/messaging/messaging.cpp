// Simulated Firebase Cloud Messaging: token and message listeners, topics, the permission request.
#include "sdk/firebase/messaging/messaging.h"

#include <algorithm>
#include <mutex>

#include "engine/process_state.h"

namespace sdk::firebase {
namespace {

// Keeps one mutex-guarded state for a simulated push service and turns client calls into delayed,
// scripted results. A call copies what it needs from that state under the lock, then hands its
// closing step to Later, which posts it through the engine's dispatcher, so tasks end and
// listeners run after the call has returned. The simulation side sets the outcomes, token and
// latency that later calls pick up, and reads back what was requested. The mutex is not recursive,
// so it has to be released before Later, SendToken or a listener is called.
constexpr size_t kTopicMaxLength = 900;
constexpr double kDefaultLatency = 0.1;  // real seconds

using Outcome = MessagingSimulation::TaskOutcome;

struct Service {
    std::mutex mutex;  // listeners may be added from any thread
    // Shared by both listener maps, so an id is found in at most one of them. Reset leaves the
    // counter alone, so an id from before a reset can't remove a listener added after it.
    uint64_t nextId = 1;
    std::map<uint64_t, TokenReceivedListener> tokenListeners;
    std::map<uint64_t, MessageReceivedListener> messageListeners;
    bool registered = false;

    Outcome subscribeOutcome = Outcome::Complete;
    MessagingError subscribeError = MessagingError::Unknown;
    Outcome permissionOutcome = Outcome::Complete;
    MessagingError permissionError = MessagingError::Unknown;
    std::string token = "sim-fcm-token";
    double latency = kDefaultLatency;

    std::vector<std::string> topics;
    std::vector<std::string> subscribeRequests;
    int permissionRequests = 0;
};

Service& State() {
    static Service service;
    return service;
}

// Takes the lock itself to read the latency, so the caller must not hold it. The latency is fixed
// when the work is scheduled; a later SetLatency doesn't move work already posted.
void Later(std::function<void()> work) {
    double seconds;
    {
        std::lock_guard lock(State().mutex);
        seconds = State().latency;
    }
    if (seconds > 0.0)
        engine::Dispatcher::PostAfterRealtime(seconds, std::move(work));
    else
        engine::Dispatcher::Post(std::move(work));
}

// The promise comes by value, but its copies share one state, so ending this one ends the task the
// caller holds. Never returns without touching it, which leaves that task running for good.
void Finish(Promise<> promise, Outcome outcome, MessagingError error, const std::string& what) {
    switch (outcome) {
        case Outcome::Complete:
            promise.SetResult({});
            return;
        case Outcome::Fail:
            promise.SetError(TaskException::Firebase(int(error), what + " failed: " + MessagingErrorName(int(error))));
            return;
        case Outcome::Cancel:
            promise.SetCanceled();
            return;
        case Outcome::Never:
            return;
    }
}

// Calls every token listener that is still registered when the delivery runs.
void SendToken(const std::string& token) {
    Later([token] {
        // The listeners are copied under the lock and called after its release, so a listener can
        // add or remove listeners without deadlocking. The copy also means that one removed by an
        // earlier listener of the same delivery is still called this time. Calls follow the map's
        // id order, which is the order of registration.
        std::vector<TokenReceivedListener> listeners;
        {
            std::lock_guard lock(State().mutex);
            for (auto& [_, l] : State().tokenListeners) listeners.push_back(l);
        }
        for (auto& l : listeners) l(MessagingSender{}, TokenReceivedEventArgs{token});
    });
}

}  // namespace

const char* MessagingErrorName(int code) {
    switch (code) {
        case 0: return "None";
        case 1: return "FailedToRegisterForRemoteNotifications";
        case 2: return "InvalidTopicName";
        case 3: return "NoRegistrationToken";
        default: return "Unknown";
    }
}

bool FirebaseMessaging::IsValidTopicName(const std::string& topic) {
    // Only a leading prefix is cut, and its 8 characters don't count towards the length limit:
    // "/topics/news" is checked as "news", while "/topics/" alone leaves an empty name and is
    // refused. A slash elsewhere fails the character check below.
    std::string name = topic.rfind("/topics/", 0) == 0 ? topic.substr(8) : topic;
    if (name.empty() || name.size() > kTopicMaxLength) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == '~' || c == '%';
    });
}

uint64_t FirebaseMessaging::AddTokenReceivedListener(TokenReceivedListener listener) {
    std::string token;
    bool registerNow = false;
    uint64_t id;
    {
        std::lock_guard lock(State().mutex);
        id = State().nextId++;
        State().tokenListeners[id] = std::move(listener);
        // Only the call that finds the device unregistered sends the token. The flag is set even
        // if the token is empty, so a later listener doesn't trigger a registration either;
        // DeliverToken can still reach it.
        registerNow = !State().registered;
        State().registered = true;
        token = State().token;
    }
    // Runs after the lock is released because SendToken locks again through Later. Listeners are
    // looked up at delivery, so others added during the latency get this token too.
    if (registerNow && !token.empty()) SendToken(token);
    return id;
}

// Leaves the registered flag as it is: adding a message listener sends no token.
uint64_t FirebaseMessaging::AddMessageReceivedListener(MessageReceivedListener listener) {
    std::lock_guard lock(State().mutex);
    uint64_t id = State().nextId++;
    State().messageListeners[id] = std::move(listener);
    return id;
}

void FirebaseMessaging::RemoveListener(uint64_t id) {
    std::lock_guard lock(State().mutex);
    State().tokenListeners.erase(id);
    State().messageListeners.erase(id);
}

Future<> FirebaseMessaging::SubscribeAsync(const std::string& topic) {
    Promise<> promise;
    Outcome outcome;
    MessagingError error;
    bool noToken;
    {
        std::lock_guard lock(State().mutex);
        // Recorded before the name is checked, so SubscribeRequests also lists refused names and
        // repeated requests.
        State().subscribeRequests.push_back(topic);
        outcome = State().subscribeOutcome;
        error = State().subscribeError;
        noToken = State().token.empty();
    }
    // A refused name wins over the configured outcome: even with Never set, the task ends faulted
    // after the latency.
    if (!IsValidTopicName(topic)) {
        Later([promise]() mutable {
            promise.SetError(TaskException::Firebase(int(MessagingError::InvalidTopicName), "Invalid topic name."));
        });
        return promise.future();
    }
    // An absent token only turns a would-be success into a failure. A configured Fail keeps its
    // own error code, and Cancel and Never stay as they are.
    if (noToken && outcome == Outcome::Complete) {
        outcome = Outcome::Fail;
        error = MessagingError::NoRegistrationToken;
    }
    Later([promise, outcome, error, topic]() mutable {
        if (outcome == Outcome::Complete) {
            // The topic is stored before the promise ends, so a continuation already finds it in
            // SubscribedTopics. Subscribing twice succeeds twice but leaves one entry.
            std::lock_guard lock(State().mutex);
            auto& topics = State().topics;
            if (std::find(topics.begin(), topics.end(), topic) == topics.end()) topics.push_back(topic);
        }
        Finish(promise, outcome, error, "Subscribe");
    });
    return promise.future();
}

Future<> FirebaseMessaging::UnsubscribeAsync(const std::string& topic) {
    Promise<> promise;
    if (!IsValidTopicName(topic)) {
        Later([promise]() mutable {
            promise.SetError(TaskException::Firebase(int(MessagingError::InvalidTopicName), "Invalid topic name."));
        });
        return promise.future();
    }
    // The configured subscribe outcome plays no part here, and removing a topic that was never
    // subscribed completes as well.
    Later([promise, topic]() mutable {
        {
            std::lock_guard lock(State().mutex);
            auto& topics = State().topics;
            topics.erase(std::remove(topics.begin(), topics.end(), topic), topics.end());
        }
        promise.SetResult({});
    });
    return promise.future();
}

Future<> FirebaseMessaging::RequestPermissionAsync() {
    Promise<> promise;
    Outcome outcome;
    MessagingError error;
    {
        std::lock_guard lock(State().mutex);
        ++State().permissionRequests;
        outcome = State().permissionOutcome;
        error = State().permissionError;
    }
    Later([promise, outcome, error] { Finish(promise, outcome, error, "RequestPermission"); });
    return promise.future();
}

void MessagingSimulation::SetSubscribeOutcome(TaskOutcome outcome, MessagingError error) {
    std::lock_guard lock(State().mutex);
    State().subscribeOutcome = outcome;
    State().subscribeError = error;
}

void MessagingSimulation::SetPermissionOutcome(TaskOutcome outcome, MessagingError error) {
    std::lock_guard lock(State().mutex);
    State().permissionOutcome = outcome;
    State().permissionError = error;
}

// Changes only what the next registration hands out. Listeners already registered hear nothing
// until DeliverToken is called.
void MessagingSimulation::SetToken(const std::string& token) {
    std::lock_guard lock(State().mutex);
    State().token = token;
}

void MessagingSimulation::SetLatency(double seconds) {
    std::lock_guard lock(State().mutex);
    // Negative values become 0, which makes Later post the work without a timed delay.
    State().latency = std::max(0.0, seconds);
}

void MessagingSimulation::DeliverMessage(const FirebaseMessage& message) {
    Later([message] {
        std::vector<MessageReceivedListener> listeners;
        {
            std::lock_guard lock(State().mutex);
            for (auto& [_, l] : State().messageListeners) listeners.push_back(l);
        }
        for (auto& l : listeners) l(MessagingSender{}, MessageReceivedEventArgs{message});
    });
}

void MessagingSimulation::DeliverToken(const std::string& token) { SendToken(token); }

std::vector<std::string> MessagingSimulation::SubscribedTopics() {
    std::lock_guard lock(State().mutex);
    return State().topics;
}

std::vector<std::string> MessagingSimulation::SubscribeRequests() {
    std::lock_guard lock(State().mutex);
    return State().subscribeRequests;
}

int MessagingSimulation::PermissionRequests() {
    std::lock_guard lock(State().mutex);
    return State().permissionRequests;
}

size_t MessagingSimulation::ListenerCount() {
    std::lock_guard lock(State().mutex);
    return State().tokenListeners.size() + State().messageListeners.size();
}

void MessagingSimulation::Reset() {
    std::lock_guard lock(State().mutex);
    Service& s = State();
    s.tokenListeners.clear();
    s.messageListeners.clear();
    s.registered = false;
    s.subscribeOutcome = Outcome::Complete;
    s.subscribeError = MessagingError::Unknown;
    s.permissionOutcome = Outcome::Complete;
    s.permissionError = MessagingError::Unknown;
    s.token = "sim-fcm-token";
    s.latency = kDefaultLatency;
    s.topics.clear();
    s.subscribeRequests.clear();
    s.permissionRequests = 0;
}

namespace {
// A new engine is a fresh device: the simulation starts over from its defaults.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("firebase.messaging", [] { MessagingSimulation::Reset(); });
}  // namespace

}  // namespace sdk::firebase
