// The garage's start, browsing, buying, try-it and unlock-all, and its operations for play scripts.
#include "game/menus/garage_manager.h"

#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/process_state.h"
#include "game/core/pref_keys.h"
#include "game/menus/menu_ads.h"
#include "game/menus/menu_bridge.h"
#include "game/menus/menu_prefs.h"
#include "engine/ui/toast.h"

// Keeps the garage's truck choice and ownership in the preference store and makes the buttons
// follow it. Browsing, buying, unlocking and a finished ad change _currentCar or a truck's stored
// flag, then call CheckLockUnlockCar, which reads the store again and sets the buttons. Code that
// changes either must do the same, or the view goes stale. The main menu reaches the garage
// through a callback set in Awake, and play scripts through operations registered in Start.
engine::Ref<GarageManager> GarageManager::instance;

namespace {

[[maybe_unused]] const bool kGarageReset = engine::RegisterProcessReset("menus.garage", [] { GarageManager::instance = {}; });

std::string CarKey(int truck) { return PrefKeys::Indexed(PrefKeys::UnlockedCarPrefix, truck); }

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void Play(const engine::Ref<engine::AudioSource>& sound) {
    if (sound) sound->Play();
}

}  // namespace

// A missing key or a stored value other than 1 counts as not owned.
bool GarageManager::IsOwned(int truck) { return engine::Prefs().readInt(CarKey(truck), 0) == 1; }

void GarageManager::Awake() {
    // A second garage created while the first lives leaves both the instance and the menu's
    // callback alone.
    if (!instance) {
        instance = engine::Ref<GarageManager>(this);
        const engine::Ref<GarageManager> self(this);
        MenuBridge::SetChangeGarageStatus([self](bool inGarage) {
            if (self) self->ChangeGarageStatus(inGarage);
        });
        // Remembered so that OnDestroy clears the callback only if this garage set it; otherwise a
        // spare garage going away would cut the link of the one in use.
        ownsLink_ = true;
    }
    SetShown(_gerage, true);
}

void GarageManager::OnDestroy() {
    if (ownsLink_) MenuBridge::SetChangeGarageStatus({});
}

void GarageManager::Start() {
    RegisterOperations();
    // The first truck is marked owned at each start, so there is a truck to select even with an
    // empty store.
    engine::Prefs().writeInt(CarKey(0), 1);
    _currentCar = ReadStoredIndex(currentVehicle, carCount(), 0);
    // Cleared before the refresh at the end of Start, which would otherwise count the stored truck
    // as owned on this mark alone.
    engine::Prefs().writeInt(PrefKeys::CarTryOnce(_currentCar), 0);
    if (_tryItButton && !tryItAttached_) {
        // The flag keeps a repeated Start from adding a second listener, which would ask for two
        // ads on one click.
        tryItAttached_ = true;
        const engine::Ref<GarageManager> self(this);
        _tryItButton->onClick.AddListener([self] {
            if (self) self->OnTryOnceButton();
        });
    }
    CheckLockUnlockCar();
}

// Derives the whole button state from the store, so it can be called at any time and as often as
// needed. With no trucks it changes nothing.
void GarageManager::CheckLockUnlockCar() {
    if (carCount() == 0) return;
    const bool owned = IsOwned(_currentCar) || engine::Prefs().readInt(PrefKeys::CarTryOnce(_currentCar), 0) == 1;
    if (owned) {
        if (_selectButtonAnim) _selectButtonAnim->PlayForward();
        if (_buyButtonAnim) _buyButtonAnim->gameObject().SetActive(false);
        if (_tryItButton) _tryItButton->gameObject().SetActive(false);
        // The choice is stored only for a truck that may be driven. Browsing past a locked one
        // leaves the last usable truck as the stored vehicle.
        engine::Prefs().writeInt(currentVehicle, _currentCar);
        return;
    }
    if (_buyButtonAnim) _buyButtonAnim->gameObject().SetActive(true);
    if (_selectButtonAnim) _selectButtonAnim->PlayBackward();
    if (_buyButtonAnim) _buyButtonAnim->PlayBackward();
    if (_tryItButton) _tryItButton->gameObject().SetActive(true);
    // A truck without a price entry leaves the text as it was.
    if (_priceText && _currentCar < int(_prices.size())) _priceText->text = "Price : " + std::to_string(_prices[_currentCar]);
}

void GarageManager::NextCar() {
    MenuBridge::PlayTapSound();
    const int n = carCount();
    // With four trucks, a press at index 2 moves to 3, fails the next test and hides the right
    // button; another press stays at 3. With no trucks the index is held at 0.
    if (_currentCar < n - 1) ++_currentCar;
    if (_currentCar < n - 1) {
        SetShown(_RightButton, true);
    } else {
        _currentCar = std::max(0, n - 1);
        SetShown(_RightButton, false);
    }
    SetShown(_LeftButton, true);
    CheckLockUnlockCar();
}

void GarageManager::PreviousCar() {
    MenuBridge::PlayTapSound();
    // The mirror of NextCar: from index 1 a press lands on 0 and hides the left button, and a
    // further press stays there.
    if (_currentCar > 0) --_currentCar;
    if (_currentCar > 0) {
        SetShown(_LeftButton, true);
        SetShown(_RightButton, true);
    } else {
        _currentCar = 0;
        SetShown(_LeftButton, false);
        SetShown(_RightButton, true);
    }
    CheckLockUnlockCar();
}

void GarageManager::BuyCar() {
    if (_currentCar < 0 || _currentCar >= int(_prices.size()) || _currentCar >= carCount()) {
        engine::Debug::LogWarning("GarageManager: truck " + std::to_string(_currentCar) + " has no price; nothing bought");
        return;
    }
    // Only the hidden buy button kept a second purchase away; a script, a stale click or a
    // damaged store must not take the price twice for one truck.
    if (IsOwned(_currentCar)) {
        engine::Debug::Log("GarageManager: truck " + std::to_string(_currentCar) + " is owned already; nothing charged");
        CheckLockUnlockCar();
        return;
    }
    const int price = _prices[_currentCar];
    // Having exactly the price is enough: with 500 coins and a price of 500 the test is false and
    // the purchase goes on.
    if (engine::Prefs().readInt(PrefKeys::CoinsData, 0) < price) {
        engine::Toast::Show("Do not have enough coins.");
        Play(_notEnoughCoinsSound);
        return;
    }
    engine::Prefs().writeInt(CarKey(_currentCar), 1);
    // Widened before the sign is changed, so the negation itself cannot overflow an int.
    AddToStoredInt(PrefKeys::CoinsData, -int64_t(price));
    MenuBridge::UpdateCoins();
    ShowPurchased();
    Play(_carUnlockSound);
    if (_currentCar < int(_Confetti.size())) SetShown(_Confetti[_currentCar], true);
    CheckLockUnlockCar();
}

void GarageManager::ShowPurchased() {
    engine::Toast::Show("Successfully Purchased!");
    Play(_notEnoughCoinsSound);  // the same sound as the low-coin toast
}

void GarageManager::OnTryOnceButton() {
    MenuBridge::PlayClickSound();
    const engine::Ref<GarageManager> self(this);
    // The truck whose button was pressed, whatever is on show when the ad ends.
    const int truck = _currentCar;
    MenuAds::Get().ShowRewardedAds(
        [self, truck] {
            // The reward is stored before the garage is tested, so a truck earned by watching the
            // ad is kept even if the garage was destroyed meanwhile. Only the toast, sound and
            // refresh need the garage.
            engine::Prefs().writeInt(CarKey(truck), 1);
            if (!self) return;
            self->ShowPurchased();
            self->CheckLockUnlockCar();
        },
        [] { MenuBridge::ShowNoInternetPanel(); }, [] { MenuBridge::ShowNoAdPanel(); });
}

void GarageManager::UnlockAllCars() {
    for (int i = 0; i < carCount(); ++i) engine::Prefs().writeInt(CarKey(i), 1);
    // Flushed once after the loop rather than once per truck.
    engine::Prefs().flush();
    CheckLockUnlockCar();
    engine::Debug::Log("✅ All cars unlocked successfully!");
}

void GarageManager::ChangeGarageStatus(bool _status) {
    if (_status) {
        isInGarage = true;
        _cameraMoveSpeed = kGarageSpeed;
        CheckLockUnlockCar();
        return;
    }
    isInGarage = false;
    _cameraMoveSpeed = kBackToTourSpeed;
    // The tour restarts at its first viewpoint with a full dwell, wherever it stood when the
    // garage opened.
    currentMainIndex = 0;
    nextPointTime = kDwell;
}

void GarageManager::RegisterOperations() {
    const engine::Ref<engine::Object> owner(this);
    const engine::Ref<GarageManager> self(this);
    // The lambdas passed in capture nothing, so they convert to plain function pointers. The
    // registered closure copies self and call, since it runs long after this helper and its
    // references are gone.
    auto plain = [&](const std::string& name, void (*call)(GarageManager&)) {
        engine::Operations::Register("GarageManager." + name, owner, 0, [self, call](const engine::OperationArgs&) {
            if (self) call(*self);
        });
    };
    plain("NextCar", [](GarageManager& g) { g.NextCar(); });
    plain("PreviousCar", [](GarageManager& g) { g.PreviousCar(); });
    plain("BuyCar", [](GarageManager& g) { g.BuyCar(); });
    plain("UnlockAllCars", [](GarageManager& g) { g.UnlockAllCars(); });
    plain("OnTryOnceButton", [](GarageManager& g) { g.OnTryOnceButton(); });
    plain("CheckLockUnlockCar", [](GarageManager& g) { g.CheckLockUnlockCar(); });
    engine::Operations::Register("GarageManager.ChangeGarageStatus", owner, 1, [self](const engine::OperationArgs& args) {
        if (self) self->ChangeGarageStatus(engine::Operations::Bool(args, 0));
    });
}
