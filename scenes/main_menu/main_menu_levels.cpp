// The road into a level: mode selection, the two rows of level buttons with their played,
// current and locked markers, and the weather panel that loads "Gameplay".
#include "engine/ui/button_shine.h"
#include "game/core/ping_pong_pulse.h"
#include "game/menus/levels_manager.h"
#include "game/menus/main_menu_manager.h"
#include "game/menus/rotate_ad_icon.h"
#include "game/menus/weather_manager.h"
#include "scenes/main_menu/main_menu_parts.h"

namespace scenes {
namespace {

// Builds the mode, level and weather panels and connects their buttons to the menu, levels and
// weather managers. A mode button leads to one of two level grids, a level button passes its index
// to LevelsManager, and a weather button passes its number to WeatherManager. The builders only
// create widgets and register them; which levels are open is not decided here. Build order
// matters: the mode panel copies the garage panel's reference and the weather panel copies the
// level panel's, so those must be built first.
const engine::Color kPanelBackdrop{0.16f, 0.12f, 0.07f, 0.92f};

// References to four of LevelsManager's lists, so one builder can fill either mode's set. It owns
// nothing and is used only during the call. The three marker lists have the same type, so a
// swapped order in the braces would still compile: keep it buttons, played, current, locked.
struct LevelRow {
    std::vector<engine::Ref<engine::Button>>& buttons;
    std::vector<engine::Ref<engine::GameObject>>& played;
    std::vector<engine::Ref<engine::GameObject>>& current;
    std::vector<engine::Ref<engine::GameObject>>& locked;
};

// One mode's level buttons: "AnimalLevel1".. with the markers "AnimalLevel1Played", "...Current"
// (pulsing), "...Locked", and under the lock the "...Unlock" button that opens the level for a
// rewarded ad.
void BuildLevelRow(LevelsManager& levels, engine::GameObject& panel, const std::string& prefix,
                   const std::vector<std::string>& titles, LevelRow row) {
    const engine::Ref<LevelsManager> manager(&levels);
    const int perRow = 5;
    for (int i = 0; i < int(titles.size()); ++i) {
        const std::string name = prefix + std::to_string(i + 1);
        // Column and row come from the remainder and the whole-number quotient. Index 7 is column
        // 2, row 1, so x = -440 + 440 = 0 and y = 150 - 200 = -50.
        const float x = float(-440 + 220 * (i % perRow));
        const float y = float(150 - 200 * (i / perRow));
        // The player sees i + 1, but PlayLevel takes the zero-based index. Both modes make the
        // same call, so the index alone does not tell which mode is meant.
        auto& button = MakeButton(panel, name, std::to_string(i + 1), [manager, i] {
            if (manager) manager->PlayLevel(i);
        }, {{x, y}, {180, 150}});
        // Starts disabled, so no level can be chosen until the button is enabled elsewhere.
        button.interactable = false;
        button.gameObject().AddComponent<engine::ButtonShine>();
        engine::GameObject& object = button.gameObject();
        // Sits just under the 150-high button, from 80 to 110 below its centre. The next row's
        // buttons begin at 125 below, so the title fits between.
        MakeText(object, name + "Title", titles[size_t(i)], {{0, -95}, {210, 30}}).fontSize = 18;

        auto& played = MakeMark(object, name + "Played", {0.3f, 0.7f, 0.3f, 1}, {{60, 50}, {40, 40}}, false);
        played.GetComponent<engine::Image>()->sprite = "mark_done";
        auto& current = MakeMark(object, name + "Current", {0.95f, 0.8f, 0.2f, 1}, {{0, 62}, {60, 24}}, false);
        current.GetComponent<engine::Image>()->sprite = "mark_current";
        current.AddComponent<PingPongPulse>();
        // As large as the button, so it covers it. The unlock button is its child and therefore
        // appears and disappears with the lock.
        auto& locked = MakeMark(object, name + "Locked", {0.1f, 0.1f, 0.1f, 0.7f}, {{0, 0}, {180, 150}}, false);
        locked.GetComponent<engine::Image>()->sprite = "mark_locked";
        auto& unlock = MakeButton(locked, name + "Unlock", "Watch ad", [manager, i] {
            if (manager) manager->OnLevelUnlockReward(i);
        }, {{0, -40}, {170, 44}});
        // Relies on MakeButton putting a Text label at child 0; the result is used without a null
        // check, so a change to that child order must be matched here.
        unlock.transform().GetChild(0).gameObject().GetComponent<engine::Text>()->fontSize = 20;  // its label
        auto& icon = MakeImage(unlock.gameObject(), name + "AdIcon", {{68, 0}, {26, 26}});
        icon.sprite = "icon_ad";
        icon.gameObject().AddComponent<rotateAdIcon>().uiElement = &icon.gameObject();

        // The four lists grow together, one entry per level, so the same index finds a level's
        // button and its markers. Building a row twice into the same lists would append
        // duplicates.
        row.buttons.push_back(&button);
        row.played.push_back(&played);
        row.current.push_back(&current);
        row.locked.push_back(&locked);
    }
}

}  // namespace

void BuildModeSelection(MenuBuild& b) {
    const MenuTexts& texts = b.content.menu.texts;
    auto& panel = MakeMenuPanel(b, "ModeSelection", kPanelBackdrop);
    b.menu._modeSelectionPanelData._panel = &panel;
    MakeHeading(panel, "ModeTitle", texts.modeTitle);
    const engine::Ref<MainMenuManager> menu(&b.menu);
    MakeButton(panel, "AnimalModeButton", texts.animalMode, [menu] {
        if (menu) menu->SelectAnimalTransportMode();
    }, {{-250, 0}, {400, 260}}).gameObject().GetComponent<engine::Image>()->sprite = "mode_animal";
    MakeButton(panel, "CargoModeButton", texts.cargoMode, [menu] {
        if (menu) menu->SelectCargoMode();
    }, {{250, 0}, {400, 260}}).gameObject().GetComponent<engine::Image>()->sprite = "mode_cargo";
    // Back to the garage, which never closed: the mode step sits on top of it.
    const engine::Ref<engine::GameObject> garage = b.menu._garagePanelData._panel;
    // `garage` was copied when this panel was built. If the garage panel did not exist by then,
    // the reference stays empty and Back does nothing.
    MakeButton(panel, "ModeBackButton", "Back", [menu, garage] {
        if (menu && garage) menu->ModeToOtherPanels(garage.get());
    }, {{-540, 300}, {160, 60}});
}

void BuildLevelSelection(MenuBuild& b) {
    LevelsManager& levels = b.levels;
    auto& panel = MakeMenuPanel(b, "LevelSelection", kPanelBackdrop);
    b.menu._levelSelectionPanelData._panel = &panel;
    MakeHeading(panel, "LevelsTitle", b.content.menu.texts.levelsTitle);
    // Both grids use the same coordinates on one panel, so they would overlap if shown together.
    // Both start hidden, and the menu manager receives each for its mode.
    auto& animal = MakePanel(panel, "AnimalLevels");
    auto& cargo = MakePanel(panel, "CargoLevels");
    animal.SetActive(false);
    cargo.SetActive(false);
    b.menu._levelSelectionPanelData.animalTransportModePanel = &animal;
    b.menu._levelSelectionPanelData.cargoModePanel = &cargo;
    BuildLevelRow(levels, animal, "AnimalLevel", b.content.menu.animalLevels,
                  {levels.animalLevels, levels.animalPlayedImages, levels.animalCurrentImages, levels.animalLockedImages});
    BuildLevelRow(levels, cargo, "CargoLevel", b.content.menu.cargoLevels,
                  {levels.cargoLevels, levels.cargoPlayedImages, levels.cargoCurrentImages, levels.cargoLockedImages});
    const engine::Ref<MainMenuManager> menu(&b.menu);
    // Unlike the other two Back buttons, this one names no target panel, so it does not depend on
    // what was built before.
    MakeButton(panel, "LevelsBackButton", "Back", [menu] {
        if (menu) menu->BackToModeSelection();
    }, {{-540, 300}, {160, 60}});
}

void BuildWeatherSelection(MenuBuild& b) {
    const MenuTexts& texts = b.content.menu.texts;
    auto& panel = MakeMenuPanel(b, "WeatherSelection", kPanelBackdrop);
    b.menu._weatherSelectionPanelData._panel = &panel;
    MakeHeading(panel, "WeatherTitle", texts.weatherTitle);
    // On the panel itself: it redraws the locks each time the panel shows.
    auto& weather = panel.AddComponent<WeatherManager>();
    // Kept in MenuBuild because this component is created here, unlike the levels manager, which
    // the build already holds.
    b.weather = &weather;
    const engine::Ref<WeatherManager> manager(&weather);
    // Same order as texts.weathers: k picks both the name and the picture, so reorder the two
    // together.
    const char* sprites[] = {"weather_sunny", "weather_storm", "weather_rain"};
    for (int k = 0; k < 3; ++k) {
        const std::string name = "Weather" + std::to_string(k + 1) + "Button";
        // Weathers are numbered from 1 for the manager: k = 0 makes "Weather1Button" and calls
        // RewardAds(1).
        const int number = k + 1;
        auto& button = MakeButtonWithChildren(panel, name, texts.weathers[size_t(k)], [manager, number] {
            if (manager) manager->RewardAds(number);
        }, {{float(-380 + 380 * k), 0}, {320, 240}}, [&](engine::GameObject& object) {
            // The ad icon is a child of the lock, so hiding the lock hides both and leaves the
            // plain weather picture.
            auto& lock = MakeMark(object, "Weather" + std::to_string(k + 1) + "Lock", {0.1f, 0.1f, 0.1f, 0.7f},
                                  {{0, 0}, {320, 240}}, true);
            lock.GetComponent<engine::Image>()->sprite = "mark_locked";
            auto& icon = MakeImage(lock, "Weather" + std::to_string(k + 1) + "AdIcon", {{0, -70}, {40, 40}});
            icon.sprite = "icon_ad";
            icon.gameObject().AddComponent<rotateAdIcon>().uiElement = &icon.gameObject();
        });
        button.gameObject().GetComponent<engine::Image>()->sprite = sprites[k];
        button.gameObject().AddComponent<engine::ButtonShine>();
        button.gameObject().AddComponent<PingPongPulse>().scaleVal = 1.05f;
        // Zero-based here, while RewardAds takes 1 to 3: weather 1 is _weathers[0].
        weather._weathers.push_back(&button);
    }
    const engine::Ref<MainMenuManager> menu(&b.menu);
    const engine::Ref<engine::GameObject> levels = b.menu._levelSelectionPanelData._panel;
    // Returns to the level panel whose reference was copied above; with an empty reference the
    // click is ignored.
    MakeButton(panel, "WeatherBackButton", "Back", [menu, levels] {
        if (menu && levels) menu->WeatherTOOtherPanel(levels.get());
    }, {{-540, 300}, {160, 60}});
}

}  // namespace scenes
