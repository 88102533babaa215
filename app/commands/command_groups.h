// The play-script command groups of the layers above the engine; the driver registers them all.
#pragma once

void RegisterAdsScriptCommands();       // `ads ...`: steer the simulated ad networks
void RegisterFirebaseScriptCommands();  // `firebase ...`: steer Firebase app, analytics, messaging
void RegisterRemoteScriptCommands();    // `remote ...`: steer remote configuration fetches
void RegisterMessagingScriptCommands(); // `firebase messaging ...`: steer Cloud Messaging and permissions
