// Play-script commands `ads ...`: steer the simulated AdMob and MAX networks and read their state.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/command_groups.h"
#include "engine/application.h"
#include "app/script_commands.h"
#include "app/script_words.h"
#include "sdk/gma/simulation.h"
#include "sdk/max/simulation.h"

namespace {

using Words = std::vector<std::string>;
namespace gma = sdk::gma;
namespace max = sdk::max;

// The same text is registered as the help of `ads` and appended to the error for a bare `ads`.
// Nothing ties it to the chain of comparisons in Ads, so a new subcommand has to be added in both
// places.
constexpr const char* kUsage =
    "ads fill admob|max|all FORMAT on|off | ads latency SECONDS | ads next-load-error admob|max FORMAT TEXT... | "
    "ads next-show-fails admob|max FORMAT | ads player watch|close-early|leave|person | "
    "ads fault reward-after-close|no-reward|double-callback|lose-close-on-leave|refuse-after-background on|off | "
    "ads memory MB | ads language NAME | ads consent required|not-required|accept|decline|dismiss|form-error|region EEA|RegulatedUSState|Other | "
    "ads click | ads defaults | ads state";


// Reads word `i` as a switch. The result is the error text, empty on success, and `out` is written
// only on success, so a caller must give its flag a starting value. `command` is only the prefix
// of the error.
std::string OnOff(const Words& w, size_t i, const std::string& command, bool& out) {
    if (w.size() <= i) return command + ": expected on or off";
    if (w[i] == "on") out = true;
    else if (w[i] == "off") out = false;
    else return command + ": " + Quoted(w[i]) + " is not on or off";
    return "";
}

// Which networks a word names.
std::string Networks(const Words& w, size_t i, const std::string& command, bool allowAll, bool& admob, bool& maxNet) {
    // The length test comes before any use of w[i], so a short command gives an "expected" message
    // instead of reading past the end of the list.
    if (w.size() <= i) return command + ": expected admob or max";
    // `all` counts only where the caller allows it. `ads fill all banner on` raises both flags,
    // while `ads next-load-error all ...` leaves both down and ends in the error below, which
    // lists "all" only when it was allowed.
    admob = w[i] == "admob" || (allowAll && w[i] == "all");
    maxNet = w[i] == "max" || (allowAll && w[i] == "all");
    if (!admob && !maxNet) return command + ": " + Quoted(w[i]) + " is not a network (admob, max" + (allowAll ? ", all)" : ")");
    return "";
}

// The format word for each network; an error when a required network has no such format.
std::string Formats(const Words& w, size_t i, const std::string& command, bool needAdmob, bool needMax, gma::AdFormat& gf, max::AdFormat& mf) {
    if (w.size() <= i) return command + ": expected a format (banner, mrec, interstitial, rewarded, rewarded_interstitial, app_open)";
    // Each network parses the word by its own list, so a format can be known to one and not the
    // other. Both results are kept to tell that case from a word neither knows.
    auto g = gma::AdFormatFromString(w[i]);
    auto m = max::AdFormatFromString(w[i]);
    // This test must come before the two below, or a misspelt format would be reported as one that
    // AdMob or MAX lacks.
    if (!g && !m) return command + ": " + Quoted(w[i]) + " is not a format (banner, mrec, interstitial, rewarded, rewarded_interstitial, app_open)";
    if (needAdmob && !g) return command + ": AdMob has no " + Quoted(w[i]) + " format";
    if (needMax && !m) return command + ": MAX has no " + Quoted(w[i]) + " format";
    // Only a network that knows the word gets its output written; the other output keeps the
    // caller's starting value. A caller that passed false for a network's need flag can't tell
    // from the empty result whether that output is usable.
    if (g) gf = *g;
    if (m) mf = *m;
    return "";
}

// Checks network, format and switch in word order and writes the settings only after all three
// have passed, so a mistyped command leaves both networks as they were.
std::string Fill(const Words& w) {
    bool admob = false, maxNet = false, on = false;
    gma::AdFormat gf{};
    max::AdFormat mf{};
    if (auto e = Networks(w, 1, "ads fill", true, admob, maxNet); !e.empty()) return e;
    const bool all = admob && maxNet;  // "all" sets the format on whichever network has it
    // For `all` both need flags are false, so a format that just one network has is accepted. For
    // a single network its own flag stays true and a format it lacks is an error.
    if (auto e = Formats(w, 2, "ads fill", admob && !all, maxNet && !all, gf, mf); !e.empty()) return e;
    if (auto e = OnOff(w, 3, "ads fill", on); !e.empty()) return e;
    // The word is looked up again because under `all` Formats may have left `gf` at its zero
    // value. Without this test, a format only MAX has would switch the fill of whichever AdMob
    // format is numbered zero. The MAX line needs the same guard for `mf`.
    if (admob && gma::AdFormatFromString(w[2])) gma::Simulation::settings.fill[gf] = on;
    if (maxNet && max::AdFormatFromString(w[2])) max::Simulation::settings.fill[mf] = on;
    return "";
}

// Takes a single network, unlike Fill, and passes the need flag for it to Formats. The chosen
// network's format variable is therefore known to be set when it is used below, and no second
// lookup is needed.
std::string NextLoadError(const Words& w) {
    bool admob = false, maxNet = false;
    gma::AdFormat gf{};
    max::AdFormat mf{};
    if (auto e = Networks(w, 1, "ads next-load-error", false, admob, maxNet); !e.empty()) return e;
    if (auto e = Formats(w, 2, "ads next-load-error", admob, maxNet, gf, mf); !e.empty()) return e;
    // Everything from the fourth word on is the error text, so it may contain spaces: `ads
    // next-load-error admob banner No fill` sets the text "No fill".
    std::string text = JoinWords(w, 3);
    if (text.empty()) return "ads next-load-error: expected the error text";
    // `all` was refused above, so exactly one of the two flags is true and a plain else is enough
    // to mean MAX.
    if (admob) gma::Simulation::SetNextLoadError(gf, text);
    else max::Simulation::SetNextLoadError(mf, text);
    return "";
}

std::string NextShowFails(const Words& w) {
    bool admob = false, maxNet = false;
    gma::AdFormat gf{};
    max::AdFormat mf{};
    if (auto e = Networks(w, 1, "ads next-show-fails", false, admob, maxNet); !e.empty()) return e;
    if (auto e = Formats(w, 2, "ads next-show-fails", admob, maxNet, gf, mf); !e.empty()) return e;
    // This command takes no text of its own, so a fourth word is reported instead of being
    // dropped. A script that confuses it with `next-load-error` finds out here.
    if (w.size() > 3) return "ads next-show-fails: unexpected " + Quoted(w[3]);
    if (admob) gma::Simulation::SetNextShowFails(gf);
    else max::Simulation::SetNextShowFails(mf);
    return "";
}

// One word sets the behaviour on both networks, so a script need not know which of them will show
// the next ad. Each network has its own enum type, which is why every branch spells the value
// twice.
std::string Player(const Words& w) {
    if (w.size() != 2) return "ads player: expected watch, close-early, leave or person";
    if (w[1] == "watch") {
        gma::Simulation::settings.player = gma::PlayerBehaviour::WatchToEnd;
        max::Simulation::settings.player = max::PlayerBehaviour::WatchToEnd;
    } else if (w[1] == "close-early") {
        gma::Simulation::settings.player = gma::PlayerBehaviour::CloseEarly;
        max::Simulation::settings.player = max::PlayerBehaviour::CloseEarly;
    } else if (w[1] == "leave") {
        gma::Simulation::settings.player = gma::PlayerBehaviour::LeaveApp;
        max::Simulation::settings.player = max::PlayerBehaviour::LeaveApp;
    } else if (w[1] == "person") {
        gma::Simulation::settings.player = gma::PlayerBehaviour::Person;
        max::Simulation::settings.player = max::PlayerBehaviour::Person;
    } else {
        return "ads player: " + Quoted(w[1]) + " is not watch, close-early, leave or person";
    }
    return "";
}

// The word picks a pointer to a bool member of AdFaults, and the switch is then stored through it
// on both networks. `ads fault no-reward on` selects `noReward` and sets it to true in each
// network's `faults`. A new bool fault needs one more branch here and a place in the messages and
// kUsage.
std::string Fault(const Words& w) {
    if (w.size() < 2) return "ads fault: expected reward-after-close, no-reward, double-callback, lose-close-on-leave or refuse-after-background";
    // Both networks share one fault set, so one member names the fault on each.
    bool sdk::common::AdFaults::*field = nullptr;
    if (w[1] == "reward-after-close") field = &sdk::common::AdFaults::rewardAfterClose;
    else if (w[1] == "no-reward") field = &sdk::common::AdFaults::noReward;
    else if (w[1] == "double-callback") field = &sdk::common::AdFaults::doubleCallback;
    else if (w[1] == "lose-close-on-leave") field = &sdk::common::AdFaults::loseCloseOnLeave;
    else if (w[1] == "refuse-after-background") field = &sdk::common::AdFaults::refuseAfterBackground;
    else return "ads fault: " + Quoted(w[1]) + " is not a known fault";
    bool on = false;
    // The fault's name goes into the prefix, so a wrong switch reads as "ads fault no-reward: ..."
    // and shows which fault was meant.
    if (auto e = OnOff(w, 2, "ads fault " + w[1], on); !e.empty()) return e;
    gma::Simulation::settings.faults.*field = on;
    max::Simulation::settings.faults.*field = on;
    return "";
}

// Sets the consent form's simulated behaviour in the AdMob simulation's settings; the MAX settings
// are not touched. The word changes one of three separate things: whether a form is required, how
// it is answered, or the region.
std::string Consent(const Words& w) {
    if (w.size() < 2) return "ads consent: expected required, not-required, accept, decline, dismiss, form-error or region";
    // This has to be a reference: the assignments below go straight into the live settings, and a
    // copy would lose them.
    auto& c = gma::Simulation::settings.consent;
    const std::string& word = w[1];
    if (word == "required") c.formRequired = true;
    else if (word == "not-required") c.formRequired = false;
    else if (word == "accept") c.answer = gma::ConsentAnswer::Accept;
    else if (word == "decline") c.answer = gma::ConsentAnswer::Decline;
    else if (word == "dismiss") c.answer = gma::ConsentAnswer::Dismiss;
    else if (word == "form-error") c.answer = gma::ConsentAnswer::FormError;
    else if (word == "region") {
        if (w.size() != 3) return "ads consent region: expected EEA, RegulatedUSState or Other";
        if (w[2] == "EEA") c.geography = gma::DebugGeography::EEA;
        else if (w[2] == "RegulatedUSState") c.geography = gma::DebugGeography::RegulatedUSState;
        else if (w[2] == "Other") c.geography = gma::DebugGeography::Other;
        else return "ads consent region: " + Quoted(w[2]) + " is not EEA, RegulatedUSState or Other";
        // Choosing a region clears an explicit `required` or `not-required`, so the order of
        // commands matters. `region EEA` followed by `not-required` keeps both, while the reverse
        // order leaves only the region in force.
        c.formRequired.reset();
        return "";
    } else {
        return "ads consent: " + Quoted(word) + " is not required, not-required, accept, decline, dismiss, form-error or region";
    }
    if (w.size() > 2) return "ads consent: unexpected " + Quoted(w[2]);
    return "";
}

// `w` starts after the word `ads`, so w[0] is the subcommand and the helpers find their own
// arguments from index 1. The returned string is the error, empty on success, and readings go into
// `reply`.
std::string Ads(const Words& w, nlohmann::json& reply) {
    // The game may not have touched an SDK yet; steer the defaults it will start from.
    gma::Simulation::EnsureDefaultsLoaded();
    max::Simulation::EnsureDefaultsLoaded();
    if (w.empty()) return std::string("ads: expected a command: ") + kUsage;
    const std::string& sub = w[0];
    if (sub == "fill") return Fill(w);
    if (sub == "next-load-error") return NextLoadError(w);
    if (sub == "next-show-fails") return NextShowFails(w);
    if (sub == "player") return Player(w);
    if (sub == "fault") return Fault(w);
    if (sub == "consent") return Consent(w);
    if (sub == "latency") {
        double seconds = 0;
        if (w.size() != 2) return "ads latency: expected seconds, 0 or more";
        if (auto e = ReadNumber(w[1], kScriptSeconds, seconds); !e.empty()) return "ads latency: " + e;
        // Both networks get the same latency, and only after the number has passed its range
        // check.
        gma::Simulation::settings.loadLatencySeconds = seconds;
        max::Simulation::settings.loadLatencySeconds = seconds;
        return "";
    }
    if (sub == "memory") {
        int64_t mb = 0;
        if (w.size() != 2) return "ads memory: expected megabytes";
        // The upper bound is the largest int because the value is narrowed to int on the next
        // line; a larger number has to be refused here to keep its value.
        if (auto e = ReadWhole(w[1], 0, std::numeric_limits<int>::max(), "MB", mb); !e.empty()) return "ads memory: " + e;
        engine::Application::systemMemorySize = int(mb);
        return "";
    }
    if (sub == "language") {
        if (w.size() < 2) return "ads language: expected a language name (English, Polish, ...)";
        // The words are joined so that a language name of several words works. The name is stored
        // as given, without a check against a list.
        engine::Application::systemLanguage = JoinWords(w, 1);
        return "";
    }
    if (sub == "click") {
        // `||` stops at the first true, so MAX is asked only when AdMob reports no click, and one
        // command clicks at most one ad. With nothing to click the reply says false and the
        // command still returns no error.
        reply["clicked"] = gma::Simulation::ClickShowingAd() || max::Simulation::ClickShowingAd();
        return "";
    }
    if (sub == "defaults") {
        // Replaces each network's whole settings object, so fill, latency, player, faults and
        // consent all go back together. The memory size and language live in engine::Application
        // and keep what a script gave them.
        gma::Simulation::settings = gma::Simulation::Defaults();
        max::Simulation::settings = max::Simulation::Defaults();
        return "";
    }
    if (sub == "state") {
        reply["admob"] = gma::Simulation::State();
        reply["max"] = max::Simulation::State();
        reply["memoryMB"] = engine::Application::systemMemorySize;
        reply["language"] = engine::Application::systemLanguage;
        return "";
    }
    return "ads: unknown command " + Quoted(sub) + " (see --help)";
}

}  // namespace

// The lambda hands Ads only the reply's fields, not the whole CommandResult. An `ads` subcommand
// can therefore report trouble only through the returned text.
void RegisterAdsScriptCommands(CommandTable& table) {
    table.Add("ads", kUsage, [](const Words& w, CommandResult& r) { return Ads(w, r.fields); });
}
