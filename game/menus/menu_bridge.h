// What the garage, profile, shop and daily reward reach of the main menu and its shared sounds, in one place.
#pragma once

#include <functional>

#include "engine/game_object.h"
#include "engine/ref.h"

// Each call goes to the scene's MainMenuManager or SoundAndSettingsManager through its instance
// and is skipped (or answers absent) while that instance is missing, as in a test scene that has
// only the controller under test.
struct MenuBridge {
    // The shared sounds.
    static void PlayClickSound();
    static void PlayTapSound();
    static void PlayRewardSuccessSound();

    // The main menu's refreshes.
    static void UpdateCoins();
    static void DisplayingPlayerData();

    // The main menu's message panels for a rewarded ad that cannot start.
    static void ShowNoInternetPanel();
    static void ShowNoAdPanel();

    // The main menu's objects.
    static engine::Ref<engine::GameObject> RemoveAdButton();  // _RemoveAdBtn
    static engine::Ref<engine::GameObject> RemoveAdPanel();   // _removeAdPanel
    static engine::Ref<engine::GameObject> EventSystem();     // _eventSystem
    static engine::Ref<engine::GameObject> ProfilePanel();    // the panel of _profilePanelData
    static engine::Ref<engine::GameObject> FirstPanel();      // the first of _allPanels
    // The remove-ads offer: 3 s of game time, then the panel unless "RemoveAd" is granted.
    static void StartRemoveAdOffer();

    // How the main menu shows the profile page and opens or leaves the garage view; the profile
    // and the garage set them when created and clear them when they go.
    static void SetShowProfilePanel(std::function<void()> show);
    static void SetChangeGarageStatus(std::function<void(bool)> change);
};
