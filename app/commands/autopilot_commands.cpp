// Play-script commands for the autopilot: `drive auto|off|status`, `walk auto|off`, and
// `expect-pref-number KEY TEXT [TIMES]` to check a balance against the reward a drive earned.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/autopilot/autopilot.h"
#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "app/script_words.h"
#include "engine/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"

namespace {

// Centimetres are plenty in a reply.
double rounded(float v) { return std::round(double(v) * 100.0) / 100.0; }

// The `drive` and `walk` commands call this last, so the reply shows the state after the command
// took effect. The detailed fields are left out when their part is not running; a script should
// read `driving` or `walking` first.
void report(CommandResult& r) {
    // The status is copied once, so all fields of a reply describe the same moment.
    const autopilot::Status s = autopilot::status();
    r.fields["driving"] = s.driving;
    r.fields["walking"] = s.walking;
    if (s.driving) {
        r.fields["truck"] = s.truck;
        r.fields["level"] = s.level;
        r.fields["cargo"] = s.cargo;
        r.fields["routeLength"] = rounded(s.routeLength);
        r.fields["progress"] = rounded(s.progress);
        r.fields["offset"] = rounded(s.offset);
        // Metres per second become km/h before rounding: 12.5 m/s is reported as 45.
        r.fields["targetKmh"] = rounded(s.targetSpeed * 3.6f);
        r.fields["finished"] = s.finished;
        r.fields["recoveries"] = s.recoveries;
    }
    if (s.walking) {
        r.fields["walkLength"] = rounded(s.walkLength);
        r.fields["walked"] = rounded(s.walked);
    }
}

// The first whole number a text shows ("466 $" is 466); false when it shows none.
bool shownNumber(const std::string& text, int64_t& value) {
    const size_t at = text.find_first_of("-0123456789");
    if (at == std::string::npos) return false;
    char* end = nullptr;
    // Conversion starts at the character found and stops at the first one that cannot belong to
    // the number, so the currency sign in "466 $" does no harm.
    value = std::strtoll(text.c_str() + at, &end, 10);
    // strtoll leaves `end` at its start when it converted nothing, as for a dash with no digit
    // after it. That tells a failed reading from a real 0, which the value alone could not.
    return end != text.c_str() + at;
}

}  // namespace

// Two kinds of failure are kept apart here: wrong words are returned as text, while a refusal by
// the autopilot goes through r.Fail with its reason.
void RegisterAutopilotScriptCommands(CommandTable& table) {
    table.Add("drive", "drive auto|off|status", [](const CommandWords& args, CommandResult& r) -> std::string {
        if (args.size() != 1) return "usage: drive auto|off|status";
        const std::string& what = args[0];
        if (what == "auto") {
            std::string why;
            // A refusal does not return early. The report below still runs, so the reply holds
            // both the reason and the present state.
            if (!autopilot::EngageDriving(why)) r.Fail(why);
        } else if (what == "off") {
            autopilot::DisengageDriving();
        } else if (what != "status") {
            return "drive: \"" + what + "\" is not auto, off or status";
        }
        report(r);
        return "";
    });
    // The time bonus of a drive depends on how it went, so a script checks the coins against what
    // the result panel shows rather than against a number of its own.
    table.Add("expect-pref-number", "expect-pref-number KEY TEXT [TIMES]", [](const CommandWords& args, CommandResult& r) -> std::string {
        // Wrong usage returns before `expectation` is set, so a mistyped command is not taken for
        // a check that failed.
        if (args.size() != 2 && args.size() != 3) return "usage: expect-pref-number KEY TEXT [TIMES]";
        int64_t times = 1;
        if (args.size() == 3)
            if (auto e = ReadWhole(args[2], -1000, 1000, "", times); !e.empty()) return "expect-pref-number: TIMES " + e;
        r.expectation = true;
        r.fields["key"] = args[0];
        r.fields["text"] = args[1];
        r.fields["times"] = times;
        // Inactive objects are searched too, so the number can still be read from a panel that has
        // been closed.
        engine::GameObject* object = engine::GameObject::FindIncludingInactive(args[1]);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        int64_t shown = 0;
        if (!text || !shownNumber(text->text, shown)) {
            r.ok = false;
            r.message = text ? "the text \"" + args[1] + "\" shows no number" : "no text object named \"" + args[1] + "\"";
            return "";
        }
        r.fields["shown"] = shown;
        // `stored` must stay alive as long as `value` is used, because get_if returns a pointer
        // into it.
        const std::optional<engine::PrefValue> stored = engine::Prefs().read(args[0]);
        // Only a 32-bit integer counts. A missing key or another type leaves the pointer null, so
        // the check fails and the reply has no `value` field.
        const int32_t* value = stored ? std::get_if<int32_t>(&*stored) : nullptr;
        if (value) r.fields["value"] = *value;
        // The comparison is made in 64 bits so that `times` does not overflow a 32-bit product.
        // With 466 shown and TIMES 2, the saved value must be 932.
        r.ok = value && int64_t(*value) == shown * times;
        return "";
    });
    // The table entry's name has two words, so `args` holds only what follows "walk auto" and must
    // be empty. `drive` differs: it is one entry that reads its action from args[0].
    table.Add("walk auto", "walk auto", [](const CommandWords& args, CommandResult& r) -> std::string {
        if (!args.empty()) return "usage: walk auto";
        std::string why;
        if (!autopilot::EngageWalking(why)) r.Fail(why);
        report(r);
        return "";
    });
    table.Add("walk off", "walk off", [](const CommandWords& args, CommandResult& r) -> std::string {
        if (!args.empty()) return "usage: walk off";
        autopilot::DisengageWalking();
        report(r);
        return "";
    });
}
