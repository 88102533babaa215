// Menu play-script commands: `enter FIELD [TEXT...]`, what the player types into a named text field
// (the window's own `type TEXT` goes to the focused one), and
// `expect-data FILE TEXT`, a line the game wrote to a file of its data folder, and
// `expect-pref-min KEY MIN`, a saved whole number that is at least MIN (a balance after a level,
// whose time bonus depends on the drive).
#include <climits>
#include <cstdint>
#include <fstream>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "app/script_words.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/input_field.h"

void RegisterMenuScriptCommands(CommandTable& table) {
    table.Add("enter", "enter FIELD [TEXT...]", [](const CommandWords& args, CommandResult& r) -> std::string {
        if (args.empty()) return "usage: enter FIELD [TEXT...]";
        // The words after the field, joined by single spaces; none clears the field.
        const std::string typed = JoinWords(args, 1);
        engine::GameObject* target = engine::GameObject::Find(args[0]);
        auto* field = target ? target->GetComponent<engine::InputField>() : nullptr;
        r.fields["field"] = args[0];
        if (!target) {
            r.Fail("no visible object of that name");
        } else if (!field || !field->isActiveAndEnabled()) {
            r.Fail("not a text field");
        } else {
            field->Type(typed);
            // What the field kept: a text past its limit is cut before a character that would not fit.
            r.fields["text"] = field->text;
        }
        return "";
    });
    table.Add("expect-data", "expect-data FILE TEXT", [](const CommandWords& args, CommandResult& r) -> std::string {
        if (args.size() < 2) return "usage: expect-data FILE TEXT";
        // A plain name in the data folder: a script reads what the game wrote there and nothing else.
        const std::string& file = args[0];
        if (file.find('/') != std::string::npos || file.find('\\') != std::string::npos || file == "." || file == "..")
            return "expect-data: " + Quoted(file) + " is not a file name of the data folder";
        const std::string want = JoinWords(args, 1);
        r.expectation = true;
        r.fields["file"] = file;
        r.fields["text"] = want;
        std::ifstream in(engine::Application::persistentDataPath / file);
        int lines = 0;
        r.ok = false;
        for (std::string line; in && std::getline(in, line);) {
            ++lines;
            if (line.find(want) != std::string::npos) {
                r.ok = true;
                r.fields["lineNumber"] = lines;
                break;
            }
        }
        if (!in.is_open()) r.fields["missing"] = true;
        return "";
    });
    table.Add("expect-pref-min", "expect-pref-min KEY MIN", [](const CommandWords& args, CommandResult& r) -> std::string {
        if (args.size() != 2) return "usage: expect-pref-min KEY MIN";
        int64_t least = 0;
        if (auto e = ReadWhole(args[1], INT32_MIN, INT32_MAX, "", least); !e.empty()) return "expect-pref-min: " + e;
        r.expectation = true;
        r.fields["key"] = args[0];
        const std::optional<engine::PrefValue> stored = engine::Prefs().read(args[0]);
        const int32_t* value = stored ? std::get_if<int32_t>(&*stored) : nullptr;
        if (value) r.fields["value"] = *value;
        r.ok = value && *value >= least;
        return "";
    });
}
