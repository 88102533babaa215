// Play-script commands `firebase messaging ...`.
#include "app/commands/command_groups.h"

void RegisterMessagingScriptCommands() {}
