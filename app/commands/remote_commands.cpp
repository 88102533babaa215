// Play-script commands `remote ...`.
#include "app/commands/command_groups.h"

void RegisterRemoteScriptCommands() {}
