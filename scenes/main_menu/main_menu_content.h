// What the "MainMenu" scene is built from: content/main_menu.json (levels, avatars, flags, shop,
// daily reward, texts) with content/trucks.json and content/menu_settings.json.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/menus/menu_settings.h"
#include "game/menus/truck_catalog.h"

namespace scenes {

// content/main_menu.json:
//     {
//       "texts": { "title": "...", ... every key of MenuTexts, "weathers": [3 names] },
//       "animalLevels": ["Goat Market", ...],   // 1..30 level titles per mode, in level order;
//       "cargoLevels": ["Timber Stack", ...],   // the level run has a level of its own for each
//       "avatars": [ {"name": "Farmer", "picture": "avatar_farmer"} ],   // 1..12
//       "flags": [ {"country": "Pakistan", "picture": "flag_pk"} ],       // 1..40
//       "shop": [ {"id": "RemoveAd", "title": "Remove Ads", "ads": 3,     // item 0 is "RemoveAd"
//                  "kind": "permanent" | "consumable" | "free",           // ads 1..20 (free: 0)
//                  "resetSeconds": 5} ],                                  // consumable only, 1..3600
//       "dailyReward": [ {"coins": 100, "picture": "reward_day1"} ]      // exactly 7, coins 1..1000000
//     }
struct MenuTexts {
    std::string title, tagline;
    std::string profileTitle, namePrompt, avatarTitle, countryTitle;
    std::string garageTitle, modeTitle, animalMode, cargoMode, levelsTitle, weatherTitle;
    std::array<std::string, 3> weathers;  // weather 1, 2, 3
    std::string settingsTitle, exitQuestion, thanks, shopTitle, dailyRewardTitle, removeAdOffer;
    std::string noInternet, noAd, rateUsQuestion;
};

struct PictureDef {
    std::string name;     // what the player reads under it (avatar name, country)
    std::string picture;  // sprite name
};

enum class ShopItemKind { Permanent, Consumable, Free };

struct ShopItemDef {
    std::string id;
    std::string title;
    int ads = 0;
    ShopItemKind kind = ShopItemKind::Permanent;
    double resetSeconds = 5;  // consumable: game seconds before it can be earned again
};

struct DailyGiftDef {
    int coins = 0;
    std::string picture;
};

struct MainMenuDef {
    MenuTexts texts;
    std::vector<std::string> animalLevels, cargoLevels;
    std::vector<PictureDef> avatars, flags;
    std::vector<ShopItemDef> shop;
    std::array<DailyGiftDef, 7> dailyReward;
};

inline constexpr int kMaxLevelsPerMode = 30;
inline constexpr int kMaxAvatars = 12;
inline constexpr int kMaxFlags = 40;
inline constexpr int kMaxShopItems = 12;
// The profile's name field, in bytes of UTF-8; the field cuts a longer name before a character
// that would not fit whole.
inline constexpr int kNameLimitBytes = 32;

std::optional<MainMenuDef> LoadMainMenu(const std::filesystem::path& file, std::string& error);
std::optional<MainMenuDef> ReadMainMenu(const std::string& text, const std::string& label, std::string& error);

// Everything the menu scene reads, from the content folder.
struct MenuContent {
    MainMenuDef menu;
    TruckCatalogDef trucks;
    MenuSettingsDef settings;
};
// content/main_menu.json, content/trucks.json, content/menu_settings.json under `contentRoot`
// (engine::Application::contentPath); nothing with the first file's one-line error.
std::optional<MenuContent> LoadMenuContent(const std::filesystem::path& contentRoot, std::string& error);
// Start-up's check: a bad menu file stops the game with its error line before the first screen,
// as the other shipped content does. True when all three read.
bool CheckMenuContentAtStartUp();

}  // namespace scenes
