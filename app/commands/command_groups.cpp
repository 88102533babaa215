// The list of play-script command groups the driver knows.
#include "app/commands/command_groups.h"

// Fills one table from every group in turn. Only the built-in group is also given the session; the
// others are handed the table and nothing else.
void RegisterAllScriptCommands(CommandTable& table, ScriptSession& session) {
    RegisterBuiltInCommands(table, session);
    RegisterStateCommands(table);
    RegisterAdsScriptCommands(table);
    RegisterFirebaseScriptCommands(table);
    RegisterMessagingScriptCommands(table);
    RegisterRemoteScriptCommands(table);
    RegisterWalkingScriptCommands(table);
    RegisterDrivingScriptCommands(table);
    RegisterAutopilotScriptCommands(table);
    RegisterMenuScriptCommands(table);
}
