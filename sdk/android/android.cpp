// Simulated Android platform calls: runtime permissions with a simulated user answer, and intents.
#include "sdk/android/android.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "engine/dispatcher.h"
#include "engine/process_state.h"

namespace sdk::android {
namespace {

constexpr double kDefaultAnswerDelay = 0.5;  // real seconds a user takes to tap an answer

// The whole simulated device is one value, and the initialisers here are the state that Reset
// returns to. A new setting belongs in this struct, or it would survive a reset.
struct Device {
    std::set<std::string> granted;
    std::set<std::string> refusedForGood;  // denied with "don't ask again": no more prompts
    UserAnswer defaultAnswer = UserAnswer::Grant;
    std::map<std::string, UserAnswer> answers;
    double answerDelay = kDefaultAnswerDelay;
    bool startActivityFails = false;
    // Requests are recorded whether or not the user is asked, while prompts counts those that
    // reach the simulated user. Asking again for a granted permission adds a request but no
    // prompt.
    std::vector<std::string> requests;
    int prompts = 0;
    std::vector<std::string> started;
};

// A function-local static is built on first use, so it is ready even if called while other static
// objects are still being set up.
Device& State() {
    static Device device;
    return device;
}

// Calling an empty std::function would throw, so this check lets callers fill in just the
// callbacks they need.
void Call(const std::function<void(const std::string&)>& callback, const std::string& permission) {
    if (callback) callback(permission);
}

}  // namespace

bool Permission::HasUserAuthorizedPermission(const std::string& permission) { return State().granted.count(permission) > 0; }

// Settles a request in a fixed order: already granted, refused for good, then a prompt. In each
// case the reply goes through the dispatcher, with the permission and callbacks copied because the
// reply can outlive this call.
void Permission::RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks) {
    Device& d = State();
    d.requests.push_back(permission);
    if (d.granted.count(permission)) {
        engine::Dispatcher::Post([permission, callbacks] { Call(callbacks.PermissionGranted, permission); });
        return;
    }
    if (d.refusedForGood.count(permission)) {
        engine::Dispatcher::Post([permission, callbacks] { Call(callbacks.PermissionDeniedAndDontAskAgain, permission); });
        return;
    }
    ++d.prompts;
    auto it = d.answers.find(permission);
    // The answer is chosen when the request is made. Changing the default from Grant to Deny
    // during the 0.5 second wait does not alter a prompt already pending.
    const UserAnswer answer = it != d.answers.end() ? it->second : d.defaultAnswer;
    auto respond = [permission, callbacks, answer] {
        switch (answer) {
            case UserAnswer::Grant:
                // The device changes before the callback runs, so a callback that checks the
                // permission sees the new state.
                State().granted.insert(permission);
                Call(callbacks.PermissionGranted, permission);
                return;
            case UserAnswer::DenyAndDontAskAgain:
                State().refusedForGood.insert(permission);
                Call(callbacks.PermissionDeniedAndDontAskAgain, permission);
                return;
            // Neither answer is stored, so the next request prompts again.
            case UserAnswer::Deny:
            case UserAnswer::Dismiss:
                Call(callbacks.PermissionDenied, permission);
                return;
        }
    };
    if (d.answerDelay > 0.0)
        engine::Dispatcher::PostAfterRealtime(d.answerDelay, respond);
    else
        engine::Dispatcher::Post(respond);
}

Activity& Activity::Current() {
    static Activity activity;
    return activity;
}

// Throws before recording, so the list of started activities holds successful starts alone.
void Activity::StartActivity(const Intent& intent) {
    if (State().startActivityFails)
        throw ActivityNotFound("No Activity found to handle Intent { act=" + intent.action + " }");
    State().started.push_back(intent.action);
}

void AndroidSimulation::SetUserAnswer(UserAnswer answer, const std::string& permission) {
    if (permission.empty()) {
        // A general answer also clears the individual ones, so set it first and the exceptions
        // after it; the other way round, the exceptions are lost.
        State().defaultAnswer = answer;
        State().answers.clear();
    } else {
        State().answers[permission] = answer;
    }
}

void AndroidSimulation::SetGranted(const std::string& permission, bool granted) {
    if (granted) {
        State().granted.insert(permission);
        // Granting also lifts a permanent refusal. Revoking does not bring it back, so after a
        // grant and a revoke the next request prompts again.
        State().refusedForGood.erase(permission);
    } else {
        State().granted.erase(permission);
    }
}

// A negative delay becomes 0, which makes RequestUserPermission post the reply without a timer.
void AndroidSimulation::SetAnswerDelay(double seconds) { State().answerDelay = std::max(0.0, seconds); }

void AndroidSimulation::SetStartActivityFails(bool fails) { State().startActivityFails = fails; }

std::vector<std::string> AndroidSimulation::PermissionRequests() { return State().requests; }

int AndroidSimulation::PromptsShown() { return State().prompts; }

std::vector<std::string> AndroidSimulation::StartedActivities() { return State().started; }

void AndroidSimulation::Reset() { State() = Device{}; }

namespace {
// A new engine is a fresh device: the simulation starts over from its defaults.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("android", [] { AndroidSimulation::Reset(); });
}  // namespace

}  // namespace sdk::android
