// Play-script commands `state` and `expect-state`: the scene, frame, clocks, time scale, listener
// volume and the full-screen SDK screens over the game, so a script can see play resume.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "app/script_words.h"
#include "engine/application.h"
#include "engine/audio/audio_listener.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "sdk/gma/simulation.h"
#include "sdk/max/simulation.h"

namespace {

using nlohmann::json;

// How expect-state compares a value with the one the script names.
enum class Kind {
    Text,     // exactly
    Whole,    // exactly, as a whole number
    Seconds,  // within a millisecond: frame steps do not add up to round figures
    Float,    // as the engine stores it (a float), so "0.3" matches a volume set to 0.3
};

constexpr double kSecondsTolerance = 0.001;

// The full-screen ad a network shows now, or "none". Reads the state only while an ad shows, so
// asking never wakes an SDK the game has not used yet.
template <class Simulation>
std::string showing() {
    if (!Simulation::IsShowingFullScreenAd()) return "none";
    const json state = Simulation::State();
    const auto it = state.find("showing");
    return it != state.end() && it->is_string() ? it->template get<std::string>() : "none";
}

struct Entry {
    const char* key;
    Kind kind;
    json (*read)();
};

const Entry kEntries[] = {
    {"scene", Kind::Text, [] { return json(engine::SceneManager::GetActiveScene().name()); }},
    {"frame", Kind::Whole, [] { return json(engine::Time::frameCount); }},
    {"time", Kind::Seconds, [] { return json(engine::Time::time); }},
    {"realtime", Kind::Seconds, [] { return json(engine::Time::realtimeSinceStartup); }},
    {"timeScale", Kind::Float, [] { return json(engine::Time::timeScale); }},
    {"volume", Kind::Float, [] { return json(engine::AudioListener::volume()); }},
    {"screens", Kind::Whole, [] { return json(engine::Application::sdkScreensOpen); }},
    {"admob", Kind::Text, [] { return json(showing<sdk::gma::Simulation>()); }},
    {"max", Kind::Text, [] { return json(showing<sdk::max::Simulation>()); }},
};

std::string keyList() {
    std::string list;
    for (const Entry& e : kEntries) list += (list.empty() ? "" : ", ") + std::string(e.key);
    return list;
}

// Compares; returns the malformed-line error when `want` is not a value of that kind.
std::string matches(const Entry& entry, const json& actual, const std::string& want, bool& same) {
    switch (entry.kind) {
        case Kind::Text:
            same = actual.get<std::string>() == want;
            return "";
        case Kind::Whole: {
            int64_t value = 0;
            if (auto e = ReadWhole(want, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), "", value); !e.empty())
                return e;
            same = actual.get<int64_t>() == value;
            return "";
        }
        case Kind::Seconds:
        case Kind::Float: {
            double value = 0;
            if (auto e = ReadNumber(want, kAnyNumber, value); !e.empty()) return e;
            const double have = actual.get<double>();
            same = entry.kind == Kind::Seconds ? std::fabs(have - value) <= kSecondsTolerance : float(have) == float(value);
            return "";
        }
    }
    return "";
}

}  // namespace

void RegisterStateCommands(CommandTable& table) {
    table.Add("state", "state", [](const CommandWords& a, CommandResult& r) -> std::string {
        if (!a.empty()) return "usage: state";
        for (const Entry& e : kEntries) r.fields[e.key] = e.read();
        return "";
    });
    table.Add("expect-state", "expect-state KEY VALUE", [](const CommandWords& a, CommandResult& r) -> std::string {
        if (a.size() < 2) return "usage: expect-state KEY VALUE (keys: " + keyList() + ")";
        const Entry* entry = nullptr;
        for (const Entry& e : kEntries)
            if (a[0] == e.key) entry = &e;
        if (!entry) return "expect-state: " + Quoted(a[0]) + " is not a state key (" + keyList() + ")";
        const std::string want = JoinWords(a, 1);
        const json actual = entry->read();
        bool same = false;
        if (auto e = matches(*entry, actual, want, same); !e.empty()) return "expect-state " + a[0] + ": " + e;
        r.expectation = true;
        r.ok = same;
        r.fields["key"] = a[0];
        r.fields["value"] = actual;
        r.fields["expected"] = want;
        return "";
    });
}
