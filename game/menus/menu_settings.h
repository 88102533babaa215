// The main menu's settings from content: the app's store page address and the rate-us link.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// content/menu_settings.json:
//     { "storePageUrl": "market://details?id=...", "rateUsLink": "https://..." }
// Both are required and must be addresses the engine opens (http, https or market, no spaces).
struct MenuSettingsDef {
    std::string storePageUrl;  // the exit panel's four or five stars open it
    std::string rateUsLink;    // RateUsHandler::link
};

// Nothing, with `error` naming the file and the field, when the file or a field is bad.
std::optional<MenuSettingsDef> LoadMenuSettings(const std::filesystem::path& file, std::string& error);
std::optional<MenuSettingsDef> ReadMenuSettings(const std::string& text, const std::string& label, std::string& error);
