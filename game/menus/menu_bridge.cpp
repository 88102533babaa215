// The bridge to the main menu and the shared sounds, until both join the scene.
#include "game/menus/menu_bridge.h"

void MenuBridge::PlayClickSound() {}
void MenuBridge::PlayTapSound() {}
void MenuBridge::PlayRewardSuccessSound() {}
void MenuBridge::UpdateCoins() {}
void MenuBridge::DisplayingPlayerData() {}
void MenuBridge::ShowNoInternetPanel() {}
void MenuBridge::ShowNoAdPanel() {}
engine::Ref<engine::GameObject> MenuBridge::RemoveAdButton() { return {}; }
engine::Ref<engine::GameObject> MenuBridge::RemoveAdPanel() { return {}; }
engine::Ref<engine::GameObject> MenuBridge::EventSystem() { return {}; }
engine::Ref<engine::GameObject> MenuBridge::ProfilePanel() { return {}; }
engine::Ref<engine::GameObject> MenuBridge::FirstPanel() { return {}; }
void MenuBridge::StartRemoveAdOffer() {}
void MenuBridge::SetShowProfilePanel(std::function<void()>) {}
