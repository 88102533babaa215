// What the player would see: the visible texts, buttons and bars of the loaded scenes.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// {"scene": ..., "texts": [{"name","text"}], "buttons": [{"name","interactable"}], "bars": [{"name","fill"}]}
nlohmann::json UiSnapshot();
// True when a visible text element reads exactly `text`.
bool TextVisible(const std::string& text);
// One line per visible text, for the demo's printout.
std::string DescribeScreen();
