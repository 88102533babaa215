// Loads and checks the remote-configuration records the game ships (content/remote_config_records.json).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/services/firebase_remote_config_handler.h"

// The records file: { "records": [ { "key": TEXT, "type": "String"|"Number"|"Bool",
// "default": TEXT, "value": TEXT (optional; the starting value, else the default) }, ... ] }.
// Checked: at least 20 records, Number records at index 0 (interstitial cool-down) and 19
// (commercial interval), every key the game looks up by name present once, defaults that fit
// their type (Bool: True or False; Number: a number). On failure returns nothing and sets `error`
// to one line naming the file and the field.
std::optional<std::vector<std::optional<remoteData>>> LoadRemoteConfigRecords(const std::string& path, std::string& error);
std::optional<std::vector<std::optional<remoteData>>> ParseRemoteConfigRecords(const std::string& json, const std::string& label,
                                                                               std::string& error);

// content/remote_config_records.json under engine::Application::contentPath.
std::string DefaultRemoteConfigRecordsFile();

// The keys the placement layer and the network managers look up by name.
const std::vector<std::string>& RemoteConfigLookupKeys();
// Positions of the two records read by index.
inline constexpr int kInterstitialCooldownRecord = 0;
inline constexpr int kCommercialIntervalRecord = 19;
