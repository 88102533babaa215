// Play-script commands for the autopilot: `drive auto|off|status`, `walk auto|off`.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "app/autopilot/autopilot.h"
#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "app/script_words.h"

namespace {

// Centimetres are plenty in a reply.
double rounded(float v) { return std::round(double(v) * 100.0) / 100.0; }

void report(CommandResult& r) {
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
        r.fields["targetKmh"] = rounded(s.targetSpeed * 3.6f);
        r.fields["finished"] = s.finished;
        r.fields["recoveries"] = s.recoveries;
    }
    if (s.walking) {
        r.fields["walkLength"] = rounded(s.walkLength);
        r.fields["walked"] = rounded(s.walked);
    }
}

}  // namespace

void RegisterAutopilotScriptCommands(CommandTable& table) {
    table.Add("drive", "drive auto|off|status", [](const CommandWords& args, CommandResult& r) -> std::string {
        if (args.size() != 1) return "usage: drive auto|off|status";
        const std::string& what = args[0];
        if (what == "auto") {
            std::string why;
            if (!autopilot::EngageDriving(why)) r.Fail(why);
        } else if (what == "off") {
            autopilot::DisengageDriving();
        } else if (what != "status") {
            return "drive: \"" + what + "\" is not auto, off or status";
        }
        report(r);
        return "";
    });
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
