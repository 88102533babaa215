// Menu play-script commands: `type FIELD [TEXT...]`, what the player types into a text field.
#include <nlohmann/json.hpp>

#include "app/commands/command_groups.h"
#include "app/script_commands.h"
#include "app/script_words.h"
#include "engine/game_object.h"
#include "engine/ui/input_field.h"

void RegisterMenuScriptCommands(CommandTable& table) {
    table.Add("type", "type FIELD [TEXT...]", [](const CommandWords& args, CommandResult& r) -> std::string {
        if (args.empty()) return "usage: type FIELD [TEXT...]";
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
}
