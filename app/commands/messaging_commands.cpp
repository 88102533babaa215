// Play-script commands `firebase messaging ...` (Cloud Messaging) and `android ...` (permissions, intents).
#include <string>

#include <nlohmann/json.hpp>

#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "app/script_words.h"
#include "sdk/android/android.h"
#include "sdk/firebase/messaging/messaging.h"

namespace {

using sdk::android::AndroidSimulation;
using sdk::firebase::MessagingError;
using sdk::firebase::MessagingSimulation;
using Words = std::vector<std::string>;

// "" or the malformed-line error for `command SECONDS`.
std::string ParseSeconds(const Words& w, const std::string& command, double& out) {
    // The subcommand itself is w[0], so a good line has exactly two words, as in `latency 2`.
    // `command` serves only as the prefix of the error texts.
    if (w.size() != 2) return command + ": expected a number of seconds";
    if (auto e = ReadNumber(w[1], kScriptSeconds, out); !e.empty()) return command + ": " + e;
    return "";
}

// complete | fail [ERROR] | cancel | never, for `subscribe` and `permission`.
std::string TaskOutcome(const Words& w, MessagingSimulation::TaskOutcome& outcome, MessagingError& error) {
    // w[0] is read before the size is checked, so the caller must pass at least one word.
    // Messaging does, having already matched w[0] against `subscribe` or `permission`.
    const std::string usage = "firebase messaging " + w[0] + ": expected complete, fail [ERROR], cancel or never";
    if (w.size() < 2) return usage;
    // Set for every outcome, so a plain `fail` without ERROR ends up with Unknown.
    error = MessagingError::Unknown;
    if (w[1] == "complete") outcome = MessagingSimulation::TaskOutcome::Complete;
    else if (w[1] == "cancel") outcome = MessagingSimulation::TaskOutcome::Cancel;
    else if (w[1] == "never") outcome = MessagingSimulation::TaskOutcome::Never;
    else if (w[1] == "fail") {
        // The outcome is already written when an unknown ERROR is rejected below. That does no
        // harm as long as the caller drops both values on an error, as Messaging does.
        outcome = MessagingSimulation::TaskOutcome::Fail;
        if (w.size() > 2) {
            bool known = false;
            // The word is matched by asking for the name of each code from 0 to 4 and comparing.
            // An error code above 4 would not be recognised until this bound is raised.
            for (int code = 0; code <= 4; ++code)
                if (w[2] == sdk::firebase::MessagingErrorName(code)) {
                    error = MessagingError(code);
                    known = true;
                }
            if (!known) return "firebase messaging " + w[0] + ": \"" + w[2] + "\" is not a messaging error name";
        }
    } else {
        return usage;
    }
    return "";
}

// "notifications", "location" or a full permission name.
std::string PermissionName(const std::string& word) {
    // Two short words stand for constants, and any other word passes through unchanged, so a
    // misspelt permission is not caught here.
    if (word == "notifications") return sdk::android::kPostNotifications;
    if (word == "location") return sdk::android::kAccessFineLocation;
    return word;
}

// `w` starts after the words `firebase messaging`, so w[0] is the subcommand. Each branch checks
// its own words and then calls MessagingSimulation; the result is empty on success or the error
// text.
std::string Messaging(const Words& w, nlohmann::json& reply) {
    if (w.empty()) return "firebase messaging: expected token, subscribe, permission, message, latency, status or reset";
    const std::string& sub = w[0];
    if (sub == "token") {
        if (w.size() != 2) return "firebase messaging token: expected TOKEN or none";
        // `none` is a keyword here, so a token spelled exactly that way cannot be set.
        MessagingSimulation::SetToken(w[1] == "none" ? "" : w[1]);
        return "";
    }
    if (sub == "subscribe" || sub == "permission") {
        // These starting values are never used as such: TaskOutcome writes both before it returns
        // success.
        MessagingSimulation::TaskOutcome outcome = MessagingSimulation::TaskOutcome::Complete;
        MessagingError error = MessagingError::Unknown;
        // Returning here skips both setters, so a rejected line leaves the earlier outcome in
        // place.
        if (std::string e = TaskOutcome(w, outcome, error); !e.empty()) return e;
        if (sub == "subscribe")
            MessagingSimulation::SetSubscribeOutcome(outcome, error);
        else
            MessagingSimulation::SetPermissionOutcome(outcome, error);
        return "";
    }
    if (sub == "message") {
        if (w.size() != 3) return "firebase messaging message: expected FROM ID";
        // FROM and ID are one word each and fill the first two members in that order; the third is
        // left empty, since the command has no word for it.
        MessagingSimulation::DeliverMessage({w[1], w[2], {}});
        return "";
    }
    if (sub == "latency") {
        double seconds = 0;
        if (auto e = ParseSeconds(w, "firebase messaging latency", seconds); !e.empty()) return e;
        MessagingSimulation::SetLatency(seconds);
        return "";
    }
    if (sub == "status") {
        // `status` only reads; clearing is left to `reset`, so a script can ask repeatedly.
        reply["topics"] = MessagingSimulation::SubscribedTopics();
        reply["subscribeRequests"] = MessagingSimulation::SubscribeRequests();
        reply["permissionRequests"] = MessagingSimulation::PermissionRequests();
        reply["listeners"] = MessagingSimulation::ListenerCount();
        return "";
    }
    if (sub == "reset") {
        MessagingSimulation::Reset();
        return "";
    }
    return "firebase messaging: unknown \"" + sub + "\"";
}

// Works like Messaging, with `w` starting after the word `android`. The branches drive
// AndroidSimulation, and only `status` writes to `reply`.
std::string Android(const Words& w, nlohmann::json& reply) {
    if (w.empty()) return "android: expected answer, grant, revoke, delay, activity, status or reset";
    const std::string& sub = w[0];
    if (sub == "answer") {
        if (w.size() < 2 || w.size() > 3) return "android answer: expected grant|deny|deny-forever|dismiss [PERMISSION]";
        // Left without a value: each branch below either assigns it or returns. A new answer word
        // must do the same, or SetUserAnswer would be given an indeterminate value.
        sdk::android::UserAnswer answer;
        if (w[1] == "grant") answer = sdk::android::UserAnswer::Grant;
        else if (w[1] == "deny") answer = sdk::android::UserAnswer::Deny;
        else if (w[1] == "deny-forever") answer = sdk::android::UserAnswer::DenyAndDontAskAgain;
        else if (w[1] == "dismiss") answer = sdk::android::UserAnswer::Dismiss;
        else return "android answer: \"" + w[1] + "\" is not grant, deny, deny-forever or dismiss";
        AndroidSimulation::SetUserAnswer(answer, w.size() == 3 ? PermissionName(w[2]) : "");
        return "";
    }
    if (sub == "grant" || sub == "revoke") {
        if (w.size() != 2) return "android " + sub + ": expected a permission";
        // One branch serves both words: `android grant location` passes kAccessFineLocation with
        // true, and `android revoke location` passes it with false.
        AndroidSimulation::SetGranted(PermissionName(w[1]), sub == "grant");
        return "";
    }
    if (sub == "delay") {
        double seconds = 0;
        if (auto e = ParseSeconds(w, "android delay", seconds); !e.empty()) return e;
        AndroidSimulation::SetAnswerDelay(seconds);
        return "";
    }
    if (sub == "activity") {
        if (w.size() != 2 || (w[1] != "works" && w[1] != "fails")) return "android activity: expected works or fails";
        // The check above lets only two words through, so `works` passes false and `fails` passes
        // true.
        AndroidSimulation::SetStartActivityFails(w[1] == "fails");
        return "";
    }
    if (sub == "status") {
        // The two grants are read through the Permission class and not through AndroidSimulation
        // like the rest. They are the permissions that PermissionName knows as `notifications` and
        // `location`.
        reply["notificationsGranted"] = sdk::android::Permission::HasUserAuthorizedPermission(sdk::android::kPostNotifications);
        reply["locationGranted"] = sdk::android::Permission::HasUserAuthorizedPermission(sdk::android::kAccessFineLocation);
        reply["requests"] = AndroidSimulation::PermissionRequests();
        reply["prompts"] = AndroidSimulation::PromptsShown();
        reply["activities"] = AndroidSimulation::StartedActivities();
        return "";
    }
    if (sub == "reset") {
        AndroidSimulation::Reset();
        return "";
    }
    return "android: unknown \"" + sub + "\"";
}

}  // namespace

void RegisterMessagingScriptCommands(CommandTable& table) {
    // The name has two words and shares its first with the `firebase` command. The handler expects
    // only what follows both words, because Messaging takes w[0] as `token`, `subscribe` and so
    // on.
    table.Add("firebase messaging",
              "firebase messaging token TOKEN|none | firebase messaging subscribe|permission "
              "complete|fail [ERROR]|cancel|never | firebase messaging message FROM ID | "
              "firebase messaging latency SECONDS | firebase messaging status | firebase messaging reset",
              [](const Words& w, CommandResult& r) { return Messaging(w, r.fields); });
    // As above, the handler gets only the fields, so each failure in this group is reported as
    // returned text.
    table.Add("android",
              "android answer grant|deny|deny-forever|dismiss [PERMISSION] | android grant|revoke "
              "PERMISSION | android delay SECONDS | android activity works|fails | android status | "
              "android reset",
              [](const Words& w, CommandResult& r) { return Android(w, r.fields); });
}
