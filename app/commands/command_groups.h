// The play-script commands, one registration call per group; the driver adds them all to its table.
#pragma once

class CommandTable;
struct ScriptSession;

// frames, wait, until-scene, until-text, click, call, pref, net, app, clock, timescale, expect-scene,
// expect-text, expect-no-text, expect-pref, expect-active, expect-inactive, expect-log, expect-no-log,
// ui, log
void RegisterBuiltInCommands(CommandTable& table, ScriptSession& session);
void RegisterStateCommands(CommandTable& table);      // `state`, `expect-state`: time, volume, screens
void RegisterAdsScriptCommands(CommandTable& table);  // `ads ...`: steer the simulated ad networks
void RegisterFirebaseScriptCommands(CommandTable& table);   // `firebase ...`: Firebase app and analytics
void RegisterRemoteScriptCommands(CommandTable& table);     // `remote ...`: remote configuration fetches
void RegisterMessagingScriptCommands(CommandTable& table);  // `firebase messaging ...`, `android ...`
void RegisterWalkingScriptCommands(CommandTable& table);    // `walk X Y`: the on-foot character's stick
void RegisterDrivingScriptCommands(CommandTable& table);    // `press`, `release`, `steer`, `tilt`, `where`, `expect-near`
void RegisterAutopilotScriptCommands(CommandTable& table);  // `drive auto|off|status`, `walk auto|off`, `expect-pref-number`
void RegisterMenuScriptCommands(CommandTable& table);       // `enter`, `expect-data`, `expect-pref-min`

// Every group above. A new group adds its one call here.
void RegisterAllScriptCommands(CommandTable& table, ScriptSession& session);
