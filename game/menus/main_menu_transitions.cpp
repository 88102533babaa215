// The main menu's moves between panels, with the input gate, the click sound and the ad steps.
#include "game/menus/main_menu_manager.h"

#include "engine/prefs/pref_store.h"
#include "game/core/pref_keys.h"
#include "game/menus/levels_manager.h"
#include "game/menus/menu_ads.h"
#include "game/menus/menu_links.h"
#include "game/menus/sound_and_settings_manager.h"

namespace {

// An unassigned panel is skipped, so a transition still reaches its later steps, including the one
// that turns input back on.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
// A null object matches no name, so callers can pass their panel argument untested.
bool Named(engine::GameObject* object, const char* name) { return object && object->name == name; }

void ChangeGarageStatus(bool inGarage) {
    // Calling an empty std::function throws, and the link is empty while no garage is present.
    if (MenuLinks::changeGarageStatus) MenuLinks::changeGarageStatus(inGarage);
}

// The interstitial step's first half: true when an interstitial was asked for, and the caller then
// waits kInterstitialStepWait seconds of real time.
bool StartInterstitialStep() {
    MenuAds& ads = MenuAds::Get();
    // On false nothing was started, and the caller goes on at once without waiting.
    if (!ads.CanShowInterstitialLoading()) return false;
    ads.ShowInterstitialWithFillerLoading();
    return true;
}

}  // namespace

// Runs to its end in one call, with no ad wait. The target's object name picks the extra step, so
// renaming a panel in the scene changes what happens here.
void MainMenuManager::MainMenuToOtherPanels(engine::GameObject* p) {
    SetInput(false);
    SoundAndSettingsManager::Click();
    Show(_mainMenuPanelData._panel, false);
    Show(p, true);
    Show(_thanks, false);
    // BackToMainRoutine hides this banner again on the way back from these two panels.
    if (Named(p, "ExitPanel") || Named(p, "SettingsPanel"))
        MenuAds::Get().ShowMediumBannerBottomLeft();
    else if (Named(p, "Garage"))
        ChangeGarageStatus(true);
    SetInput(true);
}

void MainMenuManager::MainMenuProfileClick(engine::GameObject* p) {
    SetInput(false);
    SoundAndSettingsManager::Click();
    Show(_mainMenuPanelData._panel, false);
    Show(p, true);
    // Called after the panel is shown, so the profile code runs with its panel argument already
    // active.
    if (MenuLinks::showProfilePanel) MenuLinks::showProfilePanel();
    SetInput(true);
}

void MainMenuManager::GarageToOtherPanels(engine::GameObject* p) {
    // The raw pointer is wrapped in a reference because a routine may outlive this call.
    StartRoutine(GarageToOtherPanelsRoutine(self(), engine::Ref<engine::GameObject>(p)));
}

engine::Routine MainMenuManager::GarageToOtherPanelsRoutine(engine::Ref<MainMenuManager> self, engine::Ref<engine::GameObject> p) {
    SoundAndSettingsManager::Click();
    // The garage view, opened by MainMenuToOtherPanels, is left when the target is the main menu;
    // for another target it stays as it is.
    if (Named(p.get(), "MainMenu")) ChangeGarageStatus(false);
    Show(self->_garagePanelData._panel, false);
    self->SetInput(true);
    StartInterstitialStep();  // no wait here
    Show(p, true);
    co_return;
}

void MainMenuManager::BackFromModeSelection(engine::GameObject* p) {
    Show(p, true);
    Show(_garagePanelData._panel, true);
}

void MainMenuManager::ModeToOtherPanels(engine::GameObject* p) {
    SoundAndSettingsManager::Click();
    SetInput(false);
    Show(_modeSelectionPanelData._panel, false);
    Show(p, true);
    SetInput(true);
}

void MainMenuManager::SelectAnimalTransportMode() {
    auto& prefs = engine::Prefs();
    // The mode is stored before OpenMode redraws the levels, so whatever reads this key during the
    // redraw finds the new mode.
    prefs.writeString(SelectedModeKey, Mode_AnimalTransport);
    prefs.flush();
    OpenMode(_levelSelectionPanelData.animalTransportModePanel.get());
}

void MainMenuManager::SelectCargoMode() {
    auto& prefs = engine::Prefs();
    prefs.writeString(SelectedModeKey, Mode_Cargo);
    prefs.flush();
    OpenMode(_levelSelectionPanelData.cargoModePanel.get());
}

// Shared second half of the two mode selections, which differ in the stored mode and the panel
// they pass.
void MainMenuManager::OpenMode(engine::GameObject* modePanel) {
    SoundAndSettingsManager::Click();
    SetInput(false);
    Show(_modeSelectionPanelData._panel, false);
    Show(_levelSelectionPanelData._panel, true);
    // Both mode panels are hidden first and the chosen one shown after, so switching modes never
    // leaves two visible. With the order reversed the chosen panel would be hidden again; a null
    // modePanel leaves both hidden.
    Show(_levelSelectionPanelData.animalTransportModePanel, false);
    Show(_levelSelectionPanelData.cargoModePanel, false);
    Show(modePanel, true);
    if (LevelsManager::Instance) LevelsManager::Instance->UpdateLevelUI();
    SetInput(true);
}

// Undoes what a mode selection did: the stored mode returns to Mode_None, and the level panels
// give way to the mode panel.
void MainMenuManager::BackToModeSelection() {
    auto& prefs = engine::Prefs();
    prefs.writeString(SelectedModeKey, Mode_None);
    prefs.flush();
    SoundAndSettingsManager::Click();
    SetInput(false);
    Show(_levelSelectionPanelData._panel, false);
    Show(_levelSelectionPanelData.animalTransportModePanel, false);
    Show(_levelSelectionPanelData.cargoModePanel, false);
    Show(_modeSelectionPanelData._panel, true);
    SetInput(true);
}

void MainMenuManager::LevelsToOtherPanels(engine::GameObject* p) {
    StartRoutine(LevelsToOtherPanelsRoutine(self(), engine::Ref<engine::GameObject>(p)));
}

// The references are taken by value so that they live in the coroutine's own frame across the
// wait.
engine::Routine MainMenuManager::LevelsToOtherPanelsRoutine(engine::Ref<MainMenuManager> self, engine::Ref<engine::GameObject> p) {
    SoundAndSettingsManager::Click();
    self->SetInput(true);
    Show(self->_levelSelectionPanelData._panel, false);
    // Real time keeps running when game time is slowed or paused, so the wait still ends. Without
    // an interstitial nothing is awaited and the target appears at once; with one, it appears
    // after the wait.
    if (StartInterstitialStep()) co_await engine::Wait::Realtime(kInterstitialStepWait);
    Show(p, true);
}

void MainMenuManager::WeatherTOOtherPanel(engine::GameObject* p) {
    StartRoutine(WeatherToOtherPanelRoutine(self(), engine::Ref<engine::GameObject>(p)));
}

engine::Routine MainMenuManager::WeatherToOtherPanelRoutine(engine::Ref<MainMenuManager> self, engine::Ref<engine::GameObject> p) {
    SoundAndSettingsManager::Click();
    self->SetInput(false);
    Show(self->_weatherSelectionPanelData._panel, false);
    // Unlike in LevelsToOtherPanelsRoutine, the target is shown before the ad step, so it already
    // stands behind an interstitial.
    Show(p, true);
    self->SetInput(true);
    if (StartInterstitialStep()) co_await engine::Wait::Realtime(kInterstitialStepWait);
    Show(p, true);
}

void MainMenuManager::SettingsToMain(engine::GameObject* p) {
    // The panel to leave is picked here and handed over by reference, so the routine need not read
    // it from the menu after its wait. ExitToMain differs in this argument alone.
    StartRoutine(BackToMainRoutine(self(), engine::Ref<engine::GameObject>(p), _settingsPanelData._panel));
}

void MainMenuManager::ExitToMain(engine::GameObject* p) {
    StartRoutine(BackToMainRoutine(self(), engine::Ref<engine::GameObject>(p), _exitPanelData._panel));
}

engine::Routine MainMenuManager::BackToMainRoutine(engine::Ref<MainMenuManager> self, engine::Ref<engine::GameObject> p,
                                                   engine::Ref<engine::GameObject> leaving) {
    SoundAndSettingsManager::Click();
    MenuAds::Get().HideMediumBannerBottomLeft();
    // Input stays off through the whole wait, so no second transition can be started from the menu
    // until the last line turns it on.
    self->SetInput(false);
    if (StartInterstitialStep()) co_await engine::Wait::Realtime(kInterstitialStepWait);
    // The menu can be destroyed during the wait, and SetInput below would then go through an empty
    // reference.
    if (!self) co_return;
    // The target is shown before the old panel is hidden, so there is no step at which neither is
    // visible.
    Show(p, true);
    Show(leaving, false);
    self->SetInput(true);
}
