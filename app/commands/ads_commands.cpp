// Play-script commands `ads ...`.
#include "app/commands/command_groups.h"

void RegisterAdsScriptCommands() {}
