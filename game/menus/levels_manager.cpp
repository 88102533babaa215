// Level selection: defaults, the redraw of played/current/locked levels, rewarded unlocks and play.
#include "game/menus/levels_manager.h"

#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/process_state.h"
#include "game/core/pref_keys.h"
#include "game/menus/main_menu_manager.h"
#include "game/menus/menu_ads.h"
#include "engine/ui/button_shine.h"
#include "game/menus/marker_pulse.h"
#include "game/menus/sound_and_settings_manager.h"

namespace {

// Draws the level buttons from stored progress and carries a chosen level on to the weather panel.
// Start fills in missing defaults and draws; a finished rewarded ad stores a flag for its level
// and draws again, so the store and not the widgets holds the truth. PlayLevel stores the index
// first, then a routine hides the level panel, may show an interstitial and opens the weather
// panel through MainMenuManager. The mode is read from the store whenever it is needed, so a
// change of mode shows at the next UpdateLevelUI.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.levels_manager", [] { LevelsManager::Instance = {}; });

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Returns an empty reference past the end, so an image list shorter than the button list leaves
// those markers out instead of reading out of bounds.
template <class T>
engine::Ref<T> At(const std::vector<engine::Ref<T>>& list, size_t i) {
    return i < list.size() ? list[i] : engine::Ref<T>();
}

void Shine(const engine::Ref<engine::Button>& button, bool play) {
    if (!button) return;
    // A button without the shine component is passed over, so the effect is optional for each
    // button.
    if (auto* shine = button->gameObject().GetComponent<engine::ButtonShine>()) play ? shine->Play(true) : shine->Stop(true);
}

void Pulse(const engine::Ref<engine::GameObject>& marker, bool start) {
    if (!marker) return;
    if (auto* pulse = marker->GetComponent<PingPongPulse>()) start ? StartMarkerPulse(*pulse) : StopMarkerPulse(*pulse);
}

void Interactable(const engine::Ref<engine::Button>& button, bool on) {
    if (button) button->interactable = on;
}

}  // namespace

void LevelsManager::Awake() {
    // Unlike the instance, the operations are registered by each manager, under the same names.
    if (!Instance) Instance = engine::Ref<LevelsManager>(this);
    RegisterOperations();
}

void LevelsManager::OnDestroy() {
    // Only the manager that holds the slot clears it; a spare one being destroyed leaves the live
    // instance in place.
    if (Instance.get() == this) Instance = {};
}

void LevelsManager::Start() {
    auto& prefs = engine::Prefs();
    // Each default is written only when its key is missing, so a returning player's mode and
    // progress survive.
    if (!prefs.contains(SelectedModeKey)) prefs.writeString(SelectedModeKey, Mode_Animal);
    if (!prefs.contains(AnimalUnlockedKey)) prefs.writeInt(AnimalUnlockedKey, 0);
    if (!prefs.contains(CargoUnlockedKey)) prefs.writeInt(CargoUnlockedKey, 0);
    UpdateLevelUI();
}

bool LevelsManager::IsAnimalMode() { return engine::Prefs().readString(SelectedModeKey, Mode_Animal) == Mode_Animal; }

// Redraws just the lists of the current mode; the other mode's widgets keep their last state. The
// button list sets the number of levels, so extra images are ignored.
void LevelsManager::UpdateLevelUI() {
    const bool animal = IsAnimalMode();
    const int unlocked = engine::Prefs().readInt(animal ? AnimalUnlockedKey : CargoUnlockedKey, 0);
    const char* rewardPrefix = animal ? AnimalRewardKey : CargoRewardKey;
    const auto& buttons = animal ? animalLevels : cargoLevels;
    const auto& played = animal ? animalPlayedImages : cargoPlayedImages;
    const auto& current = animal ? animalCurrentImages : cargoCurrentImages;
    const auto& locked = animal ? animalLockedImages : cargoLockedImages;

    for (size_t i = 0; i < buttons.size(); ++i) {
        const int level = int(i);
        const auto button = buttons[i];
        // Every widget goes back to a hidden, disabled, still state first. The branches below then
        // only switch things on, and nothing is left over from an earlier draw.
        Show(At(played, i), false);
        Show(At(current, i), false);
        Show(At(locked, i), false);
        Interactable(button, false);
        Shine(button, false);
        Pulse(At(current, i), false);

        // The unlocked value is the index of the current level, not a count. With 2 stored, levels
        // 0 and 1 show as played, 2 as current and 3 onward as locked; with 0, the first level is
        // current.
        if (level < unlocked) {
            Show(At(played, i), true);
            Interactable(button, true);
        } else if (level == unlocked) {
            Show(At(current, i), true);
            Interactable(button, true);
            Shine(button, true);
            Pulse(At(current, i), true);
        } else {
            Show(At(locked, i), true);
        }

        // Comes last because it overrides the state just drawn: a level opened by an ad looks
        // current and can be pressed even far beyond the unlocked index. Several levels can
        // therefore look current at once.
        if (engine::Prefs().readInt(PrefKeys::Indexed(rewardPrefix, level), 0) == 1) {
            Show(At(played, i), false);
            Show(At(current, i), true);
            Show(At(locked, i), false);
            Interactable(button, true);
            Shine(button, true);
            Pulse(At(current, i), true);
        }
    }
}

void LevelsManager::OnLevelUnlockReward(int levelIndex) {
    const engine::Ref<LevelsManager> self(this);
    MenuAds::Get().ShowRewardedAds(
        [self, levelIndex] {
            auto& prefs = engine::Prefs();
            prefs.writeInt(PrefKeys::Indexed(IsAnimalMode() ? AnimalRewardKey : CargoRewardKey, levelIndex), 1);
            // Stored and flushed before the panel is touched, so the unlock does not depend on the
            // panel still existing.
            prefs.flush();
            if (self) self->UpdateLevelUI();
        },
        [] {
            if (auto menu = MainMenuManager::Instance; menu && menu->_noInternetPanel) menu->_noInternetPanel->SetActive(true);
        },
        [] {
            if (auto menu = MainMenuManager::Instance; menu && menu->_noAdPanel) menu->_noAdPanel->SetActive(true);
        });
}

void LevelsManager::PlayLevel(int index) {
    // Written before the routine starts, so the choice is already stored if the routine ends early
    // for want of a menu.
    engine::Prefs().writeInt(PrefKeys::CurrentLevel, index);
    SoundAndSettingsManager::Click();
    StartRoutine(PlayLevelRoutine(engine::Ref<LevelsManager>(this)));
}

// Static, with the manager passed as an unused parameter: the body works on the menu alone and
// touches no member of this object.
engine::Routine LevelsManager::PlayLevelRoutine(engine::Ref<LevelsManager> /*self*/) {
    auto menu = MainMenuManager::Instance;
    if (!menu) co_return;
    Show(menu->_eventSystem, false);
    Show(menu->_levelSelectionPanelData._panel, false);
    Show(menu->_eventSystem, true);
    MenuAds& ads = MenuAds::Get();
    // Without an interstitial to show, the wait is skipped and the weather panel opens in the same
    // run.
    if (ads.CanShowInterstitialLoading()) {
        ads.ShowInterstitialWithFillerLoading();
        co_await engine::Wait::Realtime(kInterstitialWait);
    }
    // The instance is looked up again because the menu may have been destroyed during the wait;
    // the earlier reference is not reused.
    if (auto after = MainMenuManager::Instance) Show(after->_weatherSelectionPanelData._panel, true);
}

void LevelsManager::RegisterOperations() {
    const engine::Ref<engine::Object> owner(this);
    const engine::Ref<LevelsManager> self(this);
    engine::Operations::Register("LevelsManager.UpdateLevelUI", owner, 0, [self](const engine::OperationArgs&) {
        if (self) self->UpdateLevelUI();
    });
    engine::Operations::Register("LevelsManager.PlayLevel", owner, 1, [self](const engine::OperationArgs& args) {
        // The argument is read here and passed on by value; the manager is tested before the call
        // because the operation may be run after it is gone.
        const int index = engine::Operations::Int(args, 0);
        if (self) self->PlayLevel(index);
    });
    engine::Operations::Register("LevelsManager.OnLevelUnlockReward", owner, 1, [self](const engine::OperationArgs& args) {
        const int index = engine::Operations::Int(args, 0);
        if (self) self->OnLevelUnlockReward(index);
    });
}
