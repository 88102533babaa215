// Play-script commands `firebase ...`.
#include "app/commands/command_groups.h"

void RegisterFirebaseScriptCommands() {}
