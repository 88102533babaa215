// The pieces of the "MainMenu" scene, one file per panel group, and what they share while the
// scene is built.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/ui/ui.h"
#include "scenes/main_menu/main_menu_content.h"
#include "scenes/ui_builder.h"

class DailyReward7;
class GarageManager;
class LevelsManager;
class MainMenuManager;
class PlayerProfileManager;
class RateUsHandler;
class ShopWithAds;
class SoundAndSettingsManager;
class Splash;
class WeatherManager;

namespace scenes {

// The controllers sit on objects that stay hidden until every panel is wired, so each one's
// creation step sees its scene data; BuildMainMenu shows them last.
struct MenuBuild {
    const MenuContent& content;
    engine::GameObject& canvas;
    MainMenuManager& menu;
    LevelsManager& levels;
    GarageManager& garage;
    PlayerProfileManager& profile;
    SoundAndSettingsManager& sound;
    ShopWithAds& shop;
    DailyReward7& daily;
    RateUsHandler& rateUs;
    WeatherManager* weather = nullptr;  // on the weather panel (it redraws whenever that shows)
    Splash* loading = nullptr;          // the loading panel that takes the player into "Gameplay"
};

// --- main_menu_panels.cpp: the main panel, settings, exit, the message panels, remove-ads, debug console.
void BuildMainPanel(MenuBuild& b);
void BuildSettingsPanel(MenuBuild& b);
void BuildExitPanel(MenuBuild& b);
void BuildMessagePanels(MenuBuild& b);  // no internet, no ad, the remove-ads offer, the debug console
// The main panel's buttons to the panels built after it.
void WireMainPanel(MenuBuild& b);

// --- main_menu_profile.cpp: the three profile pages and the main panel's avatars and flags.
void BuildProfilePages(MenuBuild& b);
void BuildPlayerStrip(MenuBuild& b, engine::GameObject& mainPanel);

// --- main_menu_garage.cpp: the garage panel, the garage set with its trucks, the menu camera.
void BuildGarageSet(MenuBuild& b);
void BuildGaragePanel(MenuBuild& b);
// --- main_menu_trucks.cpp: a parked truck's flat-shaded look (boxes and cylinders).
engine::GameObject& BuildParkedTruck(engine::GameObject& parent, const std::string& name, int index);

// --- main_menu_levels.cpp: mode selection, the level rows, the weather panel and the loading panel.
void BuildModeSelection(MenuBuild& b);
void BuildLevelSelection(MenuBuild& b);
void BuildWeatherSelection(MenuBuild& b);

// --- main_menu_extras.cpp: the ad-funded shop, the daily reward, the rate-us prompt.
void BuildShop(MenuBuild& b);
void BuildDailyReward(MenuBuild& b);
void BuildRateUs(MenuBuild& b);

// --- main_menu_audio.cpp: the menu's music and interface sounds through the game's mixer.
void BuildMenuAudio(MenuBuild& b);

// --- shared helpers (main_menu_panels.cpp) ---
// A full-screen panel of the menu's path, hidden until the menu shows it.
engine::GameObject& MakeMenuPanel(MenuBuild& b, const std::string& name, engine::Color backdrop);
// A heading text at the top of a panel.
engine::Text& MakeHeading(engine::GameObject& panel, const std::string& name, const std::string& text);
// A button whose label is added after `children` builds its first children (marks the
// controllers find by child index), so the label never takes their place.
engine::Button& MakeButtonWithChildren(engine::GameObject& parent, const std::string& name, const std::string& label,
                                       std::function<void()> onClick, const RectDef& rect,
                                       const std::function<void(engine::GameObject&)>& children);
// A small image child (a mark, a badge, a lit star), shown or hidden.
engine::GameObject& MakeMark(engine::GameObject& parent, const std::string& name, engine::Color color, const RectDef& rect,
                             bool shown);

}  // namespace scenes
