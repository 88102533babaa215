// The exit panel's rating stars: light them up to the rating, open the store page for four or five, close half a second later.
#include "engine/application.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "game/core/pref_keys.h"
#include "game/menus/main_menu_manager.h"
#include "game/menus/sound_and_settings_manager.h"

namespace {

constexpr int kStars = 5;

// A star's lit image is its first child.
void SetLit(const engine::Ref<engine::GameObject>& star, bool lit) {
    if (!star || star->transform().childCount() == 0) return;
    star->transform().GetChild(0).gameObject().SetActive(lit);
}

}  // namespace

void MainMenuManager::CheckRateUsExit(int RateIndex) {
    SoundAndSettingsManager::Tap();
    for (const auto& star : _rateUsExit) SetLit(star, false);
    if (RateIndex >= 0) {
        for (int i = 0; i <= RateIndex && i < int(_rateUsExit.size()); ++i) SetLit(_rateUsExit[size_t(i)], true);
        // "Rateus" records that the store page opened; an address the engine refused opened nothing.
        if (RateIndex > 2 && engine::Application::OpenURL(_storePageUrl)) engine::Prefs().writeInt(PrefKeys::Rateus, 1);
    }
    if (_thanks) _thanks->SetActive(true);
    if (isActiveAndEnabled()) StartRoutine(ExitAfterRatingRoutine(self()));
}

engine::Routine MainMenuManager::ExitAfterRatingRoutine(engine::Ref<MainMenuManager> self) {
    co_await engine::Wait::Seconds(kExitAfterRating);
    if (self) self->ExitNo();
}

void MainMenuManager::ExitNo() {
    if (_exitPanelData._panel) _exitPanelData._panel->SetActive(false);
    if (_mainMenuPanelData._panel) _mainMenuPanelData._panel->SetActive(true);
    for (int i = 0; i < kStars && i < int(_rateUsExit.size()); ++i) SetLit(_rateUsExit[size_t(i)], false);
}

void MainMenuManager::RegisterExitOperations() {
    const engine::Ref<MainMenuManager> menu = self();
    engine::Operations::Register("MainMenuManager.CheckRateUsExit", engine::Ref<engine::Object>(this), 1,
                                 [menu](const engine::OperationArgs& args) {
                                     const int index = engine::Operations::Int(args, 0);
                                     if (menu) menu->CheckRateUsExit(index);
                                 });
    engine::Operations::Register("MainMenuManager.ExitNo", engine::Ref<engine::Object>(this), 0, [menu](const engine::OperationArgs&) {
        if (menu) menu->ExitNo();
    });
}
