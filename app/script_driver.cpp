// The play-script commands.
#include "app/script_driver.h"

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/ui_snapshot.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene.h"
#include "engine/script_commands.h"
#include "engine/ui/ui.h"

using nlohmann::json;

namespace {

constexpr double kDefaultUntilSeconds = 60.0;

bool parseNumber(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (const std::exception&) {
        return false;
    }
}

bool parseInt(const std::string& text, int& out) {
    try {
        size_t used = 0;
        long v = std::stol(text, &used);
        if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return false;
        out = int(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The words from `from` on, as one text.
std::string rest(const std::vector<std::string>& words, size_t from) {
    std::string text;
    for (size_t i = from; i < words.size(); ++i) text += (i > from ? " " : "") + words[i];
    return text;
}

// "until-text TEXT [SECONDS]": a trailing number is the time limit.
void splitTextAndLimit(const std::vector<std::string>& words, std::string& text, double& limit) {
    limit = kDefaultUntilSeconds;
    size_t end = words.size();
    double seconds = 0;
    if (words.size() > 2 && parseNumber(words.back(), seconds)) {
        limit = seconds;
        end = words.size() - 1;
    }
    text = rest(std::vector<std::string>(words.begin(), words.begin() + end), 1);
}

json prefValue(const std::string& key) {
    auto value = engine::Prefs().read(key);
    if (!value) return nullptr;
    return std::visit([](auto&& v) -> json { return v; }, *value);
}

std::string prefText(const std::string& key) {
    auto value = engine::Prefs().read(key);
    if (!value) return "";
    return std::visit(
        [](auto&& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) return v;
            else {
                std::ostringstream s;
                s << v;
                return s.str();
            }
        },
        *value);
}

}  // namespace

struct ScriptDriver::Reply {
    json body = json::object();
    bool ok = true;
    bool expectation = false;  // counted in the tally
};

ScriptDriver::ScriptDriver(engine::Engine& engine, std::ostream& out, std::ostream& err)
    : engine_(engine), out_(out), err_(err) {}

bool ScriptDriver::Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace((unsigned char)line[i])) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
                    word += '"';
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    word += line[i++];
                }
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
        } else {
            while (i < line.size() && !std::isspace((unsigned char)line[i])) word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

int ScriptDriver::Run(std::istream& script, const std::string& scriptName) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words;
        std::string error;
        Reply reply;
        if (Tokenize(line, words, error)) error = execute(words, reply);
        if (!error.empty()) {
            out_ << json{{"line", number}, {"ok", false}, {"error", error}}.dump() << "\n";
            err_ << scriptName << ":" << number << ": " << error << "\n";
            out_ << passed_ << " passed, " << failed_ << " failed" << std::endl;
            return 2;
        }
        json body = {{"line", number}, {"cmd", words[0]}, {"ok", reply.ok}};
        body.update(reply.body);
        out_ << body.dump() << std::endl;
        if (reply.expectation || !reply.ok) (reply.ok ? passed_ : failed_)++;
        if (engine_.quitRequested()) break;
    }
    out_ << passed_ << " passed, " << failed_ << " failed" << std::endl;
    return failed_ == 0 ? 0 : 1;
}

std::string ScriptDriver::execute(const std::vector<std::string>& w, Reply& r) {
    const std::string& cmd = w[0];
    auto need = [&](size_t min, size_t max, const char* usage) -> std::string {
        if (w.size() - 1 < min || w.size() - 1 > max) return "usage: " + std::string(usage);
        return "";
    };
    auto sceneName = [] { return engine::SceneManager::GetActiveScene().name(); };

    if (cmd == "frames") {
        int n = 0;
        if (w.size() != 2 || !parseInt(w[1], n) || n < 0) return "usage: frames N (a count of frames)";
        engine_.RunFrames(n);
        r.body["scene"] = sceneName();
    } else if (cmd == "wait") {
        double s = 0;
        if (w.size() != 2 || !parseNumber(w[1], s) || s < 0) return "usage: wait SECONDS";
        engine_.RunFor(s);
        r.body["scene"] = sceneName();
    } else if (cmd == "until-scene") {
        if (auto e = need(1, 2, "until-scene NAME [SECONDS]"); !e.empty()) return e;
        double limit = kDefaultUntilSeconds;
        if (w.size() == 3 && (!parseNumber(w[2], limit) || limit < 0)) return "until-scene: SECONDS must be a number, not \"" + w[2] + "\"";
        double start = engine::Time::realtimeSinceStartup;
        r.expectation = true;
        r.ok = engine_.RunUntil([&] { return sceneName() == w[1]; }, limit);
        r.body["scene"] = sceneName();
        r.body["seconds"] = engine::Time::realtimeSinceStartup - start;
    } else if (cmd == "until-text") {
        if (w.size() < 2) return "usage: until-text TEXT [SECONDS]";
        std::string text;
        double limit;
        splitTextAndLimit(w, text, limit);
        double start = engine::Time::realtimeSinceStartup;
        r.expectation = true;
        r.ok = engine_.RunUntil([&] { return TextVisible(text); }, limit);
        r.body["text"] = text;
        r.body["seconds"] = engine::Time::realtimeSinceStartup - start;
    } else if (cmd == "click") {
        if (w.size() < 2) return "usage: click NAME";
        std::string name = rest(w, 1);
        engine::GameObject* target = engine::GameObject::Find(name);
        engine::Button* button = target ? target->GetComponent<engine::Button>() : nullptr;
        r.ok = button && button->Click();
        r.body["name"] = name;
        if (!r.ok) r.body["error"] = !target ? "no visible object of that name" : !button ? "not a button" : "the button takes no input";
    } else if (cmd == "call") {
        if (w.size() < 2) return "usage: call Component.Operation [ARGS...]";
        std::string error = engine::Operations::Call(w[1], engine::OperationArgs(w.begin() + 2, w.end()));
        r.ok = error.empty();
        r.body["operation"] = w[1];
        if (!r.ok) r.body["error"] = error;
    } else if (cmd == "pref") {
        if (w.size() < 3) return "usage: pref get KEY | pref set KEY int|string VALUE | pref del KEY";
        const std::string& key = w[2];
        r.body["key"] = key;
        if (w[1] == "get" && w.size() == 3) {
            r.body["value"] = prefValue(key);
        } else if (w[1] == "del" && w.size() == 3) {
            engine::Prefs().deleteKey(key);
        } else if (w[1] == "set" && w.size() >= 5 && w[3] == "int") {
            int v = 0;
            if (w.size() != 5 || !parseInt(w[4], v)) return "pref set: \"" + rest(w, 4) + "\" is not a 32-bit integer";
            engine::Prefs().writeInt(key, v);
            r.body["value"] = v;
        } else if (w[1] == "set" && w.size() >= 5 && w[3] == "string") {
            engine::Prefs().writeString(key, rest(w, 4));
            r.body["value"] = rest(w, 4);
        } else if (w[1] == "set") {
            return "pref set: the type must be int or string, then a value";
        } else {
            return "pref: unknown action \"" + w[1] + "\" (get, set, del)";
        }
    } else if (cmd == "net") {
        if (w.size() != 2) return "usage: net off|mobile|wifi";
        using engine::NetworkReachability;
        if (w[1] == "off") engine::Application::internetReachability = NetworkReachability::NotReachable;
        else if (w[1] == "mobile") engine::Application::internetReachability = NetworkReachability::ReachableViaCarrierDataNetwork;
        else if (w[1] == "wifi") engine::Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
        else return "net: \"" + w[1] + "\" is not off, mobile or wifi";
    } else if (cmd == "app") {
        if (w.size() != 2) return "usage: app pause|resume|focus|blur|quit";
        if (w[1] == "pause") engine::Application::SetPause(true);
        else if (w[1] == "resume") engine::Application::SetPause(false);
        else if (w[1] == "focus") engine::Application::SetFocus(true);
        else if (w[1] == "blur") engine::Application::SetFocus(false);
        else if (w[1] == "quit") engine::Application::Quit();
        else return "app: \"" + w[1] + "\" is not pause, resume, focus, blur or quit";
    } else if (cmd == "clock") {
        double s = 0;
        if (w.size() != 2 || w[1].empty() || w[1][0] != '+' || !parseNumber(w[1].substr(1), s) || s < 0)
            return "usage: clock +SECONDS (moves the device clock forward)";
        engine::Application::AdvanceClock(s);
        r.body["ticks"] = engine::Application::NowTicks();
    } else if (cmd == "timescale") {
        double v = 0;
        if (w.size() != 2 || !parseNumber(w[1], v) || v < 0 || v > 100) return "usage: timescale VALUE (0 stops game time, 1 is normal)";
        engine::Time::timeScale = float(v);
        r.body["timeScale"] = v;
    } else if (cmd == "expect-scene") {
        if (w.size() != 2) return "usage: expect-scene NAME";
        r.expectation = true;
        r.ok = sceneName() == w[1];
        r.body["scene"] = sceneName();
    } else if (cmd == "expect-text" || cmd == "expect-no-text") {
        if (w.size() < 2) return "usage: " + cmd + " TEXT";
        std::string text = rest(w, 1);
        r.expectation = true;
        r.ok = TextVisible(text) == (cmd == "expect-text");
        r.body["text"] = text;
    } else if (cmd == "expect-pref") {
        if (w.size() < 3) return "usage: expect-pref KEY VALUE";
        std::string want = rest(w, 2);
        r.expectation = true;
        r.ok = engine::Prefs().contains(w[1]) && prefText(w[1]) == want;
        r.body["key"] = w[1];
        r.body["value"] = prefValue(w[1]);
    } else if (cmd == "expect-active" || cmd == "expect-inactive") {
        if (w.size() < 2) return "usage: " + cmd + " NAME";
        std::string name = rest(w, 1);
        engine::GameObject* object = engine::GameObject::FindIncludingInactive(name);
        bool active = object && object->activeInHierarchy();
        // Several objects may share a name; any visible one counts as active.
        if (!active && engine::GameObject::Find(name)) active = true;
        r.expectation = true;
        r.ok = cmd == "expect-active" ? active : (object && !active);
        r.body["name"] = name;
        if (!object) r.body["error"] = "no object of that name";
    } else if (cmd == "expect-log" || cmd == "expect-no-log") {
        if (w.size() < 2) return "usage: " + cmd + " TEXT";
        std::string text = rest(w, 1);
        r.expectation = true;
        r.ok = log_.contains(text) == (cmd == "expect-log");
        r.body["text"] = text;
    } else if (cmd == "ui") {
        if (w.size() != 1) return "usage: ui";
        r.body["ui"] = UiSnapshot();
    } else if (cmd == "log") {
        if (w.size() != 1) return "usage: log";
        json lines = json::array();
        for (size_t i = logShown_; i < log_.lines().size(); ++i) lines.push_back(log_.lines()[i].text);
        logShown_ = log_.lines().size();
        r.body["lines"] = lines;
    } else {
        const engine::ScriptCommandGroup* group = nullptr;
        size_t used = 1;
        if (w.size() >= 2) {
            group = engine::ScriptCommands::Find(w[0] + " " + w[1]);
            used = 2;
        }
        if (!group) {
            group = engine::ScriptCommands::Find(w[0]);
            used = 1;
        }
        if (!group) return "unknown command \"" + cmd + "\"";
        json reply = json::object();
        std::string error = (*group)(std::vector<std::string>(w.begin() + used, w.end()), reply);
        if (!error.empty()) return error;
        if (reply.contains("ok") && reply["ok"].is_boolean()) {
            r.ok = reply["ok"].get<bool>();
            reply.erase("ok");
        }
        if (reply.contains("expectation")) {
            r.expectation = reply["expectation"].get<bool>();
            reply.erase("expectation");
        }
        r.body = reply;
    }
    return "";
}
