// The driver's own play-script commands: frames and waits, clicks and calls, saved state,
// platform notifications, the device clock, and the expectations on what the player sees.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "app/script_session.h"
#include "app/script_words.h"
#include "app/ui_snapshot.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/ui.h"

namespace {

using nlohmann::json;
using Words = CommandWords;

// Time limit of `until-scene` and `until-text` when the script gives none.
constexpr double kDefaultUntilSeconds = 60.0;
// The device clock counts 100-ns ticks from year 1 and, like the platform's date type, ends with
// year 9999; `clock` never moves it past that.
constexpr int64_t kLastClockTick = 3'155'378'975'999'999'999LL;
// One second is ten million ticks of 100 ns.
constexpr double kTicksPerSecond = 1e7;

// Asks for the active scene on each call. The wait in `until-scene` depends on this, since the
// scene changes while frames run.
std::string sceneName() { return engine::SceneManager::GetActiveScene().name(); }

std::string usage(const char* text) { return std::string("usage: ") + text; }

// Keeps the saved type in the reply, so an integer stays a JSON number and a string stays a
// string. A missing key becomes JSON null, which differs from a saved empty string.
json prefValue(const std::string& key) {
    auto value = engine::Prefs().read(key);
    if (!value) return nullptr;
    return std::visit([](auto&& v) -> json { return v; }, *value);
}

// Gives a saved value as text for comparison with a script's words, so an integer 5 and a string
// "5" both read as 5. A missing key gives the same empty text as an empty string; a caller that
// cares must ask `contains` as well.
std::string prefText(const std::string& key) {
    auto value = engine::Prefs().read(key);
    if (!value) return "";
    return std::visit(
        [](auto&& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else {
                std::ostringstream s;
                s << v;
                return s.str();
            }
        },
        *value);
}

// A saved string that is not UTF-8 (written by an older build or a damaged file) is replied with
// its bad bytes replaced; the reply says so.
void notePrefText(const std::string& key, CommandResult& r) {
    auto value = engine::Prefs().read(key);
    if (value && std::holds_alternative<std::string>(*value) && !IsValidUtf8(std::get<std::string>(*value)))
        r.fields["warning"] = "the saved string is not valid UTF-8; its bad bytes show as U+FFFD";
}

// "until-text TEXT [SECONDS]": a trailing number (any number, so that one out of range is named
// rather than taken for text) is the time limit.
std::string splitTextAndLimit(const Words& a, std::string& text, double& limit) {
    limit = kDefaultUntilSeconds;
    size_t end = a.size();
    double any = 0;
    // The last word is taken as a limit only when another word remains for the text, so
    // `until-text 42` looks for "42". The first reading merely asks whether it is a number at all;
    // the second applies the real range and reports the error.
    if (a.size() > 1 && ReadNumber(a.back(), kAnyNumber, any).empty()) {
        if (auto e = ReadNumber(a.back(), kScriptSeconds, limit); !e.empty()) return "until-text: " + e;
        // Drops the limit from the text: `until-text Level 3 10` waits up to 10 seconds for "Level
        // 3". Without a limit of its own, `until-text Level 3` waits 3 seconds for "Level", so a
        // text that ends in a number needs one.
        end = a.size() - 1;
    }
    text = JoinWords(Words(a.begin(), a.begin() + long(end)), 0);
    return "";
}

// These commands move the game forward: each one runs the session's engine inside the handler and
// replies once that run has ended. They share the session by reference, so they act on the same
// engine and continue from where the last command stopped.
void addRunCommands(CommandTable& table, ScriptSession& s) {
    table.Add("frames", "frames N", [&s](const Words& a, CommandResult& r) -> std::string {
        if (a.size() != 1) return usage("frames N (a count of frames)");
        int64_t n = 0;
        // The range ends at the 32-bit limit so that the cast to int below keeps the count; zero
        // frames are allowed.
        if (auto e = ReadWhole(a[0], 0, std::numeric_limits<int32_t>::max(), "frames", n); !e.empty()) return "frames: " + e;
        s.engine.RunFrames(int(n));
        r.fields["scene"] = sceneName();
        return "";
    });
    table.Add("wait", "wait SECONDS", [&s](const Words& a, CommandResult& r) -> std::string {
        if (a.size() != 1) return usage("wait SECONDS");
        double seconds = 0;
        if (auto e = ReadNumber(a[0], kScriptSeconds, seconds); !e.empty()) return "wait: " + e;
        s.engine.RunFor(seconds);
        r.fields["scene"] = sceneName();
        return "";
    });
    table.Add("until-scene", "until-scene NAME [SECONDS]", [&s](const Words& a, CommandResult& r) -> std::string {
        if (a.empty() || a.size() > 2) return usage("until-scene NAME [SECONDS]");
        double limit = kDefaultUntilSeconds;
        if (a.size() == 2) {
            if (auto e = ReadNumber(a[1], kScriptSeconds, limit); !e.empty()) return "until-scene: " + e;
        }
        // The start is read before the engine runs, and the `seconds` field is the difference
        // afterwards. It tells how long the wait really took, not the limit that was set.
        const double start = engine::Time::realtimeSinceStartup;
        const std::string& want = a[0];
        r.expectation = true;
        // Running out of time is a failed expectation, not an error: `ok` becomes false and the
        // reply still names the scene the game was in.
        r.ok = s.engine.RunUntil([&] { return sceneName() == want; }, limit);
        r.fields["scene"] = sceneName();
        r.fields["seconds"] = engine::Time::realtimeSinceStartup - start;
        return "";
    });
    table.Add("until-text", "until-text TEXT [SECONDS]", [&s](const Words& a, CommandResult& r) -> std::string {
        if (a.empty()) return usage("until-text TEXT [SECONDS]");
        std::string text;
        double limit = kDefaultUntilSeconds;
        if (auto e = splitTextAndLimit(a, text, limit); !e.empty()) return e;
        const double start = engine::Time::realtimeSinceStartup;
        r.expectation = true;
        // The text is looked for while the engine runs, so it counts even if it shows for just a
        // short time, as long as one of the tests sees it.
        r.ok = s.engine.RunUntil([&] { return TextVisible(text); }, limit);
        r.fields["text"] = text;
        r.fields["seconds"] = engine::Time::realtimeSinceStartup - start;
        return "";
    });
}

// Unlike the run commands, these need no session: they act on the engine's global state and run no
// frames themselves. A script that wants to see the effect of a click on later frames has to
// follow it with `frames`, `wait` or an `until-` command.
void addActionCommands(CommandTable& table) {
    table.Add("click", "click NAME", [](const Words& a, CommandResult& r) -> std::string {
        if (a.empty()) return usage("click NAME");
        const std::string name = JoinWords(a, 0);
        engine::GameObject* target = engine::GameObject::Find(name);
        engine::Button* button = target ? target->GetComponent<engine::Button>() : nullptr;
        r.fields["name"] = name;
        // The order of the tests matters: each rules out a null pointer or gives the more exact
        // reason before the next. Click comes last because it is the action itself, and its false
        // result means the button refused.
        if (!target) r.Fail("no visible object of that name");
        else if (!button) r.Fail("not a button");
        else if (!button->Click()) r.Fail("the button takes no input");
        return "";
    });
    table.Add("call", "call Component.Operation [ARGS...]", [](const Words& a, CommandResult& r) -> std::string {
        if (a.empty()) return usage("call Component.Operation [ARGS...]");
        r.fields["operation"] = a[0];
        // The first word names the operation and the rest are passed on as its arguments, still as
        // text. A returned error becomes the command's failure.
        std::string error = engine::Operations::Call(a[0], engine::OperationArgs(a.begin() + 1, a.end()));
        if (!error.empty()) r.Fail(error);
        return "";
    });
    table.Add("pref", "pref get KEY | pref set KEY int|string VALUE | pref del KEY", [](const Words& a, CommandResult& r) -> std::string {
        if (a.size() < 2) return usage("pref get KEY | pref set KEY int|string VALUE | pref del KEY");
        const std::string& action = a[0];
        const std::string& key = a[1];
        r.fields["key"] = key;
        if (action == "get" && a.size() == 2) {
            // Reading a missing key is no error; the reply then holds null.
            r.fields["value"] = prefValue(key);
            notePrefText(key, r);
        } else if (action == "del" && a.size() == 2) {
            engine::Prefs().deleteKey(key);
        } else if (action == "set" && a.size() >= 4 && a[2] == "int") {
            int64_t v = 0;
            // Extra words are joined into the message, so `pref set coins int 1 000` complains
            // about "1 000" as a whole and not just about its first part.
            if (a.size() != 4) return "pref set: " + Quoted(JoinWords(a, 3)) + " is not a 32-bit integer";
            if (auto e = ReadWhole(a[3], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "", v); !e.empty())
                return "pref set: " + e + " (a 32-bit integer)";
            // The range check above makes this cast exact; a number that does not fit 32 bits
            // never reaches the store.
            engine::Prefs().writeInt(key, int32_t(v));
            r.fields["value"] = v;
        } else if (action == "set" && a.size() >= 4 && a[2] == "string") {
            // All words after the type form the value, so a saved string may contain spaces.
            const std::string value = JoinWords(a, 3);
            engine::Prefs().writeString(key, value);
            r.fields["value"] = value;
        } else if (action == "set") {
            // Catches every `set` the two branches above did not take: an unknown type, or a known
            // type with no value after it.
            return "pref set: the type must be int or string, then a value";
        } else {
            return "pref: unknown action " + Quoted(action) + " (get, set, del)";
        }
        return "";
    });
    table.Add("net", "net off|mobile|wifi", [](const Words& a, CommandResult&) -> std::string {
        if (a.size() != 1) return usage("net off|mobile|wifi");
        using engine::NetworkReachability;
        if (a[0] == "off") engine::Application::internetReachability = NetworkReachability::NotReachable;
        else if (a[0] == "mobile") engine::Application::internetReachability = NetworkReachability::ReachableViaCarrierDataNetwork;
        else if (a[0] == "wifi") engine::Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
        else return "net: " + Quoted(a[0]) + " is not off, mobile or wifi";
        return "";
    });
    table.Add("app", "app pause|resume|focus|blur|quit", [](const Words& a, CommandResult&) -> std::string {
        if (a.size() != 1) return usage("app pause|resume|focus|blur|quit");
        if (a[0] == "pause") engine::Application::SetPause(true);
        else if (a[0] == "resume") engine::Application::SetPause(false);
        else if (a[0] == "focus") engine::Application::SetFocus(true);
        else if (a[0] == "blur") engine::Application::SetFocus(false);
        else if (a[0] == "quit") engine::Application::Quit();
        else return "app: " + Quoted(a[0]) + " is not pause, resume, focus, blur or quit";
        return "";
    });
    table.Add("clock", "clock +SECONDS", [](const Words& a, CommandResult& r) -> std::string {
        // The plus sign is required, and the length test demands something after it. The sign
        // makes plain that the number is a step from the present time and not a time of day.
        if (a.size() != 1 || a[0].size() < 2 || a[0][0] != '+') return usage("clock +SECONDS (moves the device clock forward)");
        double seconds = 0;
        // The plus sign is cut off before reading. The lower bound of zero then refuses `+-5`,
        // which would otherwise turn the clock back.
        if (auto e = ReadNumber(a[0].substr(1), {0.0, kAnyNumber.max, "seconds"}, seconds, a[0]); !e.empty()) return "clock: " + e;
        // The subtraction is done in whole ticks before the change to seconds. Rounding down keeps
        // the limit on the near side of the end: with 25,000,000 ticks left, 2.5 seconds become 2,
        // and the largest number the error offers is one that is accepted.
        const double left = std::floor(double(kLastClockTick - engine::Application::NowTicks()) / kTicksPerSecond);
        if (seconds > left)
            return "clock: " + a[0] + " seconds is out of range (at most " + NumberText(std::max(0.0, left)) +
                   ", the device clock ends with year 9999)";
        engine::Application::AdvanceClock(seconds);
        // Read again after the move, so a script gets the time the clock now shows.
        r.fields["ticks"] = engine::Application::NowTicks();
        return "";
    });
    table.Add("timescale", "timescale VALUE", [](const Words& a, CommandResult& r) -> std::string {
        if (a.size() != 1) return usage("timescale VALUE (0 stops game time, 1 is normal)");
        double value = 0;
        if (auto e = ReadNumber(a[0], {0.0, 100.0}, value); !e.empty()) return "timescale: " + e + " (0 stops game time, 1 is normal)";
        engine::Time::timeScale = float(value);
        r.fields["timeScale"] = value;
        return "";
    });
}

// Registers the checks. Each sets `expectation` only once its words are valid, then puts the
// outcome in `ok` and what it looked at in the fields. Apart from a usage error the returned text
// is empty, even when the check fails.
void addExpectations(CommandTable& table, ScriptSession& s) {
    table.Add("expect-scene", "expect-scene NAME", [](const Words& a, CommandResult& r) -> std::string {
        if (a.size() != 1) return usage("expect-scene NAME");
        r.expectation = true;
        r.ok = sceneName() == a[0];
        r.fields["scene"] = sceneName();
        return "";
    });
    // One loop body makes a command and its opposite. The flag and the name are captured by value
    // because the loop variables are gone when the command runs; the name points to a string
    // literal, which lasts.
    for (bool shown : {true, false}) {
        const char* name = shown ? "expect-text" : "expect-no-text";
        table.Add(name, std::string(name) + " TEXT", [shown, name](const Words& a, CommandResult& r) -> std::string {
            if (a.empty()) return usage(name) + " TEXT";
            const std::string text = JoinWords(a, 0);
            r.expectation = true;
            // Comparing with the flag covers both commands: `expect-no-text` passes when the text
            // is not visible.
            r.ok = TextVisible(text) == shown;
            r.fields["text"] = text;
            return "";
        });
    }
    table.Add("expect-pref", "expect-pref KEY VALUE", [](const Words& a, CommandResult& r) -> std::string {
        if (a.size() < 2) return usage("expect-pref KEY VALUE");
        const std::string want = JoinWords(a, 1);
        r.expectation = true;
        // `contains` is needed because prefText gives "" for a missing key, which would otherwise
        // match an empty wanted value.
        r.ok = engine::Prefs().contains(a[0]) && prefText(a[0]) == want;
        r.fields["key"] = a[0];
        r.fields["value"] = prefValue(a[0]);
        notePrefText(a[0], r);
        return "";
    });
    for (bool wantActive : {true, false}) {
        const char* name = wantActive ? "expect-active" : "expect-inactive";
        table.Add(name, std::string(name) + " NAME", [wantActive, name](const Words& a, CommandResult& r) -> std::string {
            if (a.empty()) return usage(name) + " NAME";
            const std::string object = JoinWords(a, 0);
            // The search includes inactive objects so that a hidden object can be told from one
            // that does not exist.
            engine::GameObject* found = engine::GameObject::FindIncludingInactive(object);
            bool active = found && found->activeInHierarchy();
            // Several objects may share a name; any visible one counts as active.
            if (!active && engine::GameObject::Find(object)) active = true;
            r.expectation = true;
            // `expect-inactive` also requires that the object was found. A misspelt name therefore
            // fails both commands instead of passing as inactive.
            r.ok = wantActive ? active : (found && !active);
            r.fields["name"] = object;
            if (!found) r.message = "no object of that name";
            return "";
        });
    }
    for (bool wantLogged : {true, false}) {
        const char* name = wantLogged ? "expect-log" : "expect-no-log";
        table.Add(name, std::string(name) + " TEXT", [&s, wantLogged, name](const Words& a, CommandResult& r) -> std::string {
            if (a.empty()) return usage(name) + " TEXT";
            const std::string text = JoinWords(a, 0);
            r.expectation = true;
            // The question goes to the log itself and not through `logShown`, so having printed a
            // line with `log` does not hide it from this check.
            r.ok = s.log.contains(text) == wantLogged;
            r.fields["text"] = text;
            return "";
        });
    }
}

void addReadouts(CommandTable& table, ScriptSession& s) {
    table.Add("ui", "ui", [](const Words& a, CommandResult& r) -> std::string {
        if (!a.empty()) return usage("ui");
        r.fields["ui"] = UiSnapshot();
        return "";
    });
    table.Add("log", "log", [&s](const Words& a, CommandResult& r) -> std::string {
        if (!a.empty()) return usage("log");
        // Starts as an explicit empty array, so a reply with nothing new shows [] and not null.
        json lines = json::array();
        // Only lines added since the last `log` are returned. With logShown at 3 and five lines in
        // the log, this gives the lines at index 3 and 4, and logShown then becomes 5. The count
        // is kept in the session, so it lasts from one command to the next.
        for (size_t i = s.logShown; i < s.log.lines().size(); ++i) lines.push_back(s.log.lines()[i].text);
        s.logShown = s.log.lines().size();
        r.fields["lines"] = lines;
        return "";
    });
}

}  // namespace

// Several of the registered handlers keep a reference to `session`, so it must outlive every use
// of the table.
void RegisterBuiltInCommands(CommandTable& table, ScriptSession& session) {
    addRunCommands(table, session);
    addActionCommands(table);
    addExpectations(table, session);
    addReadouts(table, session);
}
