// Play-script command `walk X Y`: pushes the walking stick of the character in the scene.
#include <string>

#include <nlohmann/json.hpp>

#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "app/script_words.h"
#include "engine/game_object.h"
#include "packages/character/third_person_character.h"
#include "packages/character/virtual_joystick.h"

namespace {

// The stick's ring: x right, y forward.
constexpr NumberRange kStickRange{-1.0, 1.0};

}  // namespace

void RegisterWalkingScriptCommands(CommandTable& table) {
    table.Add("walk", "walk X Y", [](const CommandWords& args, CommandResult& r) -> std::string {
        if (args.size() != 2) return "usage: walk X Y";
        double x = 0, y = 0;
        if (auto e = ReadNumber(args[0], kStickRange, x); !e.empty()) return "walk: X " + e;
        if (auto e = ReadNumber(args[1], kStickRange, y); !e.empty()) return "walk: Y " + e;
        r.fields["x"] = x;
        r.fields["y"] = y;
        // The active character: the first shown one in scene order, as the player sees one at a time.
        auto* walker = engine::FindObjectOfType<packages::ThirdPersonCharacter>();
        if (!walker || !walker->enabled()) {
            r.Fail("no character in the scene");
            return "";
        }
        r.fields["character"] = walker->gameObject().name;
        packages::VirtualJoystick* stick = walker->joystick.get();
        if (!stick) {
            r.Fail("the character has no walking controls");
            return "";
        }
        // A hidden stick cannot be touched: boarding hides the on-foot controls.
        if (!stick->SetInput(float(x), float(y))) r.Fail("the walking controls are hidden");
        return "";
    });
}
