// The bridge to the scene's main menu and shared sounds: each call skips (or answers absent) while the instance is missing.
#include "game/menus/menu_bridge.h"

#include "game/menus/main_menu_manager.h"
#include "game/menus/menu_links.h"
#include "game/menus/sound_and_settings_manager.h"

namespace {

// An unassigned panel is skipped. This helper can show an object but not hide it.
void Show(const engine::Ref<engine::GameObject>& object) {
    if (object) object->SetActive(true);
}

}  // namespace

void MenuBridge::PlayClickSound() { SoundAndSettingsManager::Click(); }
void MenuBridge::PlayTapSound() { SoundAndSettingsManager::Tap(); }
void MenuBridge::PlayRewardSuccessSound() { SoundAndSettingsManager::RewardSuccess(); }

void MenuBridge::UpdateCoins() {
    // The instance is copied into a local first, so the test and the call use the same reference.
    if (auto menu = MainMenuManager::Instance) menu->UpdateCoins();
}

void MenuBridge::DisplayingPlayerData() {
    if (auto menu = MainMenuManager::Instance) menu->DisplayingPlayerData();
}

void MenuBridge::ShowNoInternetPanel() {
    if (auto menu = MainMenuManager::Instance) Show(menu->_noInternetPanel);
}

void MenuBridge::ShowNoAdPanel() {
    if (auto menu = MainMenuManager::Instance) Show(menu->_noAdPanel);
}

// An empty result has two causes, a missing menu or a field left unassigned in it, so callers must
// test it before use. The same holds for the getters below.
engine::Ref<engine::GameObject> MenuBridge::RemoveAdButton() {
    auto menu = MainMenuManager::Instance;
    return menu ? menu->_RemoveAdBtn : engine::Ref<engine::GameObject>();
}

engine::Ref<engine::GameObject> MenuBridge::RemoveAdPanel() {
    auto menu = MainMenuManager::Instance;
    return menu ? menu->_removeAdPanel : engine::Ref<engine::GameObject>();
}

engine::Ref<engine::GameObject> MenuBridge::EventSystem() {
    auto menu = MainMenuManager::Instance;
    return menu ? menu->_eventSystem : engine::Ref<engine::GameObject>();
}

engine::Ref<engine::GameObject> MenuBridge::ProfilePanel() {
    auto menu = MainMenuManager::Instance;
    return menu ? menu->_profilePanelData._panel : engine::Ref<engine::GameObject>();
}

engine::Ref<engine::GameObject> MenuBridge::FirstPanel() {
    auto menu = MainMenuManager::Instance;
    // front() on an empty list is undefined, so the list is tested first; a menu without panels
    // answers like a missing menu.
    return menu && !menu->_allPanels.empty() ? menu->_allPanels.front() : engine::Ref<engine::GameObject>();
}

void MenuBridge::StartRemoveAdOffer() {
    if (auto menu = MainMenuManager::Instance)
        if (menu->isActiveAndEnabled()) menu->StartRemoveAdOffer();
}

// Replaces the entry held before. Passing an empty function clears it, and MainMenuProfileClick
// tests for that before calling.
void MenuBridge::SetShowProfilePanel(std::function<void()> show) { MenuLinks::showProfilePanel = std::move(show); }

// Clearing works the same way here; ChangeGarageStatus in the transitions does the test.
void MenuBridge::SetChangeGarageStatus(std::function<void(bool)> change) { MenuLinks::changeGarageStatus = std::move(change); }
