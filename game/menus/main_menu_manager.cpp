// The main menu's start, player strip, coins, remove-ads offer, mode choice and debug console.
#include "game/menus/main_menu_manager.h"

#include "engine/application.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/process_state.h"
#include "game/core/pref_keys.h"
#include "game/menus/levels_manager.h"
#include "game/menus/menu_ads.h"
#include "game/menus/menu_links.h"
#include "game/menus/sound_and_settings_manager.h"

namespace {

// Shows the player's stored values on the main menu and stores what the menu earns. Start calls
// Initialise, which picks the first panel and fills the player strip and coin texts, then attaches
// the reward buttons and sets up the banners. Work that ends later, such as a rewarded ad or the
// delayed offer, holds a reference to the menu and tests it before touching any panel. The reset
// registered here drops the shared instance and the links other controllers use.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.menus", [] {
    MainMenuManager::Instance = {};
    MenuLinks::Reset();
});

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Hides every entry and shows the one at `index`. A stored index outside the list (an old or
// damaged store) shows the first entry instead, with one line.
void ShowOnly(const std::vector<engine::Ref<engine::GameObject>>& list, int index, const char* what) {
    // All entries are hidden first, so one at most is shown afterwards, whatever the scene had
    // active.
    for (const auto& entry : list) Show(entry, false);
    if (list.empty()) return;
    // With five flags, a stored 7 or -1 logs the warning and shows entry 0. The store itself is
    // not corrected, so the line returns at the next draw.
    if (index < 0 || index >= int(list.size())) {
        engine::Debug::LogWarning(std::string("MainMenu: stored ") + what + " " + std::to_string(index) +
                                  " is not one of the " + std::to_string(list.size()) + " on show; showing the first");
        index = 0;
    }
    Show(list[size_t(index)], true);
}

}  // namespace

void MenuLinks::Reset() {
    changeGarageStatus = nullptr;
    showProfilePanel = nullptr;
}

void MainMenuManager::Awake() {
    // Later managers leave a live instance in place, and OnDestroy clears the slot only for its
    // holder.
    if (!Instance) Instance = self();
    RegisterOperations();
}

void MainMenuManager::OnDestroy() {
    if (Instance.get() == this) Instance = {};
}

void MainMenuManager::Start() {
    engine::Application::sleepTimeout = -1;  // never dim or sleep
    Initialise();
    const engine::Ref<MainMenuManager> me = self();
    for (const auto& button : _rewardButtons)
        if (button) button->onClick.AddListener([me] {
            // The listener captures a reference, not a bare pointer, so a click that outlives the
            // menu does nothing.
            if (me) me->OnRewardCoins(kRewardCoins);
        });
    MenuAds& ads = MenuAds::Get();
    ads.HideMediumBannerBottomLeft();
    ads.ShowTopBanners();
    ads.FirebaseLog("MainMenu");
}

void MainMenuManager::Initialise() {
    // Must come before the choice below, or the panel just opened would be hidden again.
    for (const auto& panel : _allPanels) Show(panel, false);
    if (engine::Prefs().readInt(PrefKeys::PlayerProfile, 0) != 0) {
        Show(_mainMenuPanelData._panel, true);
        // The offer is started only on this path: a player without a stored profile sees the
        // profile panel and gets no offer from here.
        StartRemoveAdOffer();
    } else {
        Show(_profilePanelData._panel, true);
    }
    DisplayingPlayerData();
    UpdateCoins();
}

void MainMenuManager::UpdateCoins() {
    // Read once for all the texts, so they agree with each other. Code that changes the stored
    // coins has to call this, since nothing here watches the store.
    const std::string coins = std::to_string(engine::Prefs().readInt(PrefKeys::CoinsData, 0));
    for (const auto& text : _coinsText)
        if (text) text->text = coins;
}

void MainMenuManager::DisplayingPlayerData() {
    auto& prefs = engine::Prefs();
    if (_nameText) _nameText->text = prefs.readString(PrefKeys::Name, "");
    if (_ageGenderText)
        _ageGenderText->text =
            std::to_string(prefs.readInt(PrefKeys::UserAge, 0)) + " - " + (prefs.readInt(PrefKeys::Gender, 0) == 0 ? "M" : "F");
    ShowOnly(_flags, prefs.readInt(PrefKeys::Flag, 0), "flag");
    ShowOnly(_avatars, prefs.readInt(PrefKeys::Avatar, 0), "avatar");
}

void MainMenuManager::StartRemoveAdOffer() { StartRoutine(RemoveAdOfferRoutine(self())); }

engine::Routine MainMenuManager::RemoveAdOfferRoutine(engine::Ref<MainMenuManager> self) {
    co_await engine::Wait::Seconds(kRemoveAdOfferDelay);
    // The menu may be destroyed during the delay, and the routine is static, so it reaches members
    // only through this tested reference.
    if (!self) co_return;
    // The shop's unlocked flag of its "RemoveAd" item.
    const bool removed = engine::Prefs().readInt(PrefKeys::Unlocked(PrefKeys::RemoveAdItemId), 0) == 1;
    if (!removed) {
        Show(self->_removeAdPanel, true);
    } else {
        Show(self->_removeAdPanel, false);
        Show(self->_RemoveAdBtn, false);
    }
}

void MainMenuManager::SetInput(bool on) { Show(_eventSystem, on); }

void MainMenuManager::OnRewardCoins(int rewardAmount) {
    SoundAndSettingsManager::Click();
    const engine::Ref<MainMenuManager> me = self();
    // Coins are granted only in the first callback; the other two just open a message panel.
    MenuAds::Get().ShowRewardedAds(
        [me, rewardAmount] {
            auto& prefs = engine::Prefs();
            // The balance is read when the reward arrives, not when the button is pressed, so
            // coins gained or spent in between are kept: 200 stored then becomes 1200.
            prefs.writeInt(PrefKeys::CoinsData, prefs.readInt(PrefKeys::CoinsData, 0) + rewardAmount);
            // The coins are already stored by now; only the redraw needs a living menu.
            if (me) me->UpdateCoins();
        },
        [me] {
            if (me) Show(me->_noInternetPanel, true);
        },
        [me] {
            if (me) Show(me->_noAdPanel, true);
        });
}

void MainMenuManager::MoreGames(const std::string& url) {
    SoundAndSettingsManager::Click();
    engine::Application::OpenURL(url);
}

void MainMenuManager::OpenLink(const std::string& url) {
    SoundAndSettingsManager::Click();
    engine::Application::OpenURL(url);
}

void MainMenuManager::QuitGame() { engine::Application::Quit(); }

void MainMenuManager::ToggleInGameDebugger() {
    if (!_InGameDebugger) return;
    // The panel's own active state decides, so the console closes on one tap however it was
    // opened.
    if (_InGameDebugger->activeSelf()) {
        _InGameDebugger->SetActive(false);
        clickCount = 0;
        return;
    }
    // Counted before the comparison: taps one and two leave 1 and 2, the third reaches 3 and opens
    // the console. There is no time limit between taps.
    if (++clickCount >= kDebuggerTaps) {
        _InGameDebugger->SetActive(true);
        clickCount = 0;
    }
}
