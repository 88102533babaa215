// "MainMenu": the menu scene built from content: its controllers, panels, garage set and sounds.
#include <initializer_list>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "game/menus/daily_reward7.h"
#include "game/menus/garage_manager.h"
#include "game/menus/levels_manager.h"
#include "game/menus/main_menu_manager.h"
#include "game/menus/player_profile_manager.h"
#include "game/menus/rate_us_handler.h"
#include "game/menus/shop_with_ads.h"
#include "game/menus/sound_and_settings_manager.h"
#include "game/menus/weather_manager.h"
#include "scenes/build_list.h"
#include "scenes/loading_panel.h"
#include "scenes/main_menu/main_menu_parts.h"

namespace scenes {
namespace {

// A controller's own object, hidden so that its creation step waits until the scene is wired.
template <class T>
T& Controller(const char* name) {
    auto& object = engine::GameObject::Create(name);
    object.SetActive(false);
    return object.AddComponent<T>();
}

}  // namespace

void BuildMainMenu() {
    std::string error;
    auto content = LoadMenuContent(engine::Application::contentPath, error);
    if (!content) {
        // Start-up checked these files; one changed under a running game still stops it plainly.
        engine::Debug::LogError(error);
        engine::Application::Quit(1);
        return;
    }
    auto& eventSystem = MakeEventSystem();

    // The sounds first: every other controller plays them through its instance.
    auto& sound = Controller<SoundAndSettingsManager>("SoundAndSettingsManager");
    auto& menu = Controller<MainMenuManager>("MainMenuManager");
    auto& levels = Controller<LevelsManager>("LevelsManager");
    auto& garage = Controller<GarageManager>("GarageManager");
    auto& profile = Controller<PlayerProfileManager>("PlayerProfileManager");
    auto& shop = Controller<ShopWithAds>("ShopWithAds");
    auto& daily = Controller<DailyReward7>("DailyReward");
    auto& rateUs = Controller<RateUsHandler>("RateUsHandler");

    auto& canvas = MakeCanvas("Canvas");
    MenuBuild b{*content, canvas, menu, levels, garage, profile, sound, shop, daily, rateUs};
    menu._eventSystem = &eventSystem;
    menu._storePageUrl = content->settings.storePageUrl;

    BuildMenuAudio(b);
    BuildGarageSet(b);
    // Panels in drawing order: the menu's path, then the side panels over it, the loading panel on top.
    BuildMainPanel(b);
    BuildProfilePages(b);
    BuildGaragePanel(b);
    BuildModeSelection(b);
    BuildLevelSelection(b);
    BuildWeatherSelection(b);
    BuildSettingsPanel(b);
    BuildExitPanel(b);
    BuildShop(b);
    BuildDailyReward(b);
    BuildRateUs(b);
    BuildMessagePanels(b);
    WireMainPanel(b);
    // The menu's path; the profile's save goes to the first of them.
    for (const PanelInfos* data : {&menu._mainMenuPanelData, &menu._profilePanelData, &menu._garagePanelData,
                                   &menu._modeSelectionPanelData, &menu._levelSelectionPanelData,
                                   &menu._weatherSelectionPanelData, &menu._settingsPanelData, &menu._exitPanelData})
        menu._allPanels.push_back(data->_panel);
    b.loading = &MakeLoadingPanel(canvas, std::string(WeatherManager::GameplayScene), false);
    b.weather->_loadingPanel = b.loading;

    for (engine::Component* controller : std::initializer_list<engine::Component*>{
             &sound, &menu, &levels, &garage, &profile, &shop, &daily, &rateUs})
        controller->gameObject().SetActive(true);
}

}  // namespace scenes
