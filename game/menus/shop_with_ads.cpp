// The ad-funded shop's start, ad requests, counting, unlocking, consumable reset countdown and operations.
#include "game/menus/shop_with_ads.h"

#include <cmath>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "game/core/pref_keys.h"
#include "game/menus/menu_ads.h"
#include "game/menus/menu_bridge.h"
#include "engine/ui/toast.h"

namespace {

// Lets players earn shop items by watching ads, with progress kept in preferences: an item's id
// holds the ads still to watch, and a second key made from it holds 1 once unlocked. A tap goes
// through OnClick_ShowAd, the ad's reward callback, GiveReward and OnButtonClick, which counts
// down and at 0 calls Unlock. A consumable item then runs ResetCountdown and can be earned again.
// UpdateButton redraws an item from its counter and its unlocked key, so it must run after both
// are written.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetShown(const engine::Ref<engine::Text>& text, bool shown) {
    if (text) text->gameObject().SetActive(shown);
}

}  // namespace

bool ShopWithAds::IsRewardGrantedStatic(std::string_view rewardId) {
    return engine::Prefs().readInt(PrefKeys::Unlocked(rewardId), 0) == 1;
}

// Indexes without a check, so callers must pass a valid index.
bool ShopWithAds::IsUnlocked(int index) const { return IsRewardGrantedStatic(buttonCounters[index].id); }

bool ShopWithAds::ValidIndex(int index, const char* operation) const {
    if (index >= 0 && index < int(buttonCounters.size())) return true;
    engine::Debug::LogWarning(std::string("ShopWithAds.") + operation + ": no item " + std::to_string(index) + " among " +
                              std::to_string(buttonCounters.size()));
    return false;
}

void ShopWithAds::Start() {
    RegisterOperations();
    countdowns_.assign(buttonCounters.size(), {});
    for (int i = 0; i < int(buttonCounters.size()); ++i) {
        ButtonCounter& item = buttonCounters[i];
        const bool unlocked = IsUnlocked(i);
        // Consumable items are set up even when unlocked, because they come back; a permanent item
        // that is unlocked just has its panel hidden.
        if (!unlocked || item.Consumeable) {
            SetShown(item.DelayTxt, false);
            const int stored = engine::Prefs().readInt(item.id, item.startingCounter);
            // A missing key reads as startingCounter. With startingCounter 5, a stored 7 or -1
            // starts over at 5; the preference itself is not rewritten here.
            if (stored < 0 || stored > item.startingCounter) {
                engine::Debug::LogWarning("\"" + item.id + "\" holds " + std::to_string(stored) + " ads to watch, not 0 to " +
                                          std::to_string(item.startingCounter) + "; starting the item over");
                item.currentCounter = item.startingCounter;
            } else {
                item.currentCounter = stored;
            }
            UpdateButton(i);
            // A countdown that the end of the last menu scene cut off would leave the item locked
            // for good with a disabled button: it runs again from the start.
            if (unlocked && item.Consumeable && item.currentCounter == 0) StartResetCountdown(i);
        } else {
            SetShown(item.PanelRoot, false);
        }
    }
    if (engine::Prefs().readInt(PrefKeys::AdsRemovedInit, 0) == 1) SetShown(MenuBridge::RemoveAdButton(), false);
}

void ShopWithAds::UpdateButton(int index) {
    ButtonCounter& item = buttonCounters[index];
    // An item without a counter text is left alone entirely, its button included.
    if (!item.counterText) return;
    if (item.Free) {
        if (item.WatchAdBtn) item.WatchAdBtn->interactable = true;
        return;
    }
    if (IsUnlocked(index) && !item.Consumeable) {
        if (!item.WatchAdBtn) return;
        item.WatchAdBtn->interactable = false;
        engine::Transform& button = item.WatchAdBtn->transform();
        for (int c = 0; c < button.childCount(); ++c) button.GetChild(c).gameObject().SetActive(c == 0);
        return;
    }
    // currentCounter counts the ads left, the text the ads watched: with 5 to watch and 3 left it
    // reads "2/5". At 0 left the button is off, until the reset of a consumable item.
    item.counterText->text = std::to_string(item.startingCounter - item.currentCounter) + "/" + std::to_string(item.startingCounter);
    if (item.WatchAdBtn) item.WatchAdBtn->interactable = item.currentCounter > 0;
}

void ShopWithAds::OnClick_ShowAd(int index) {
    MenuBridge::PlayClickSound();
    if (engine::Application::internetReachability == engine::NetworkReachability::NotReachable) return;
    // An ad for an item that is not there would be watched for nothing.
    if (!ValidIndex(index, "OnClick_ShowAd")) return;
    // Must be set before the ad is requested, because the reward callback carries no index and
    // GiveReward reads it from here.
    pendingRewardIndex = index;
    const engine::Ref<ShopWithAds> self(this);
    // Reachability was asked above; an ad that is not available does nothing.
    MenuAds::Get().ShowRewardedAds(
        [self] {
            if (self) self->GiveReward();
        },
        {}, {});
}

void ShopWithAds::GiveReward() {
    if (pendingRewardIndex < 0 || pendingRewardIndex >= int(buttonCounters.size())) return;
    OnButtonClick(pendingRewardIndex);
    // Cleared after use, so another callback without a new tap finds -1 and grants nothing.
    pendingRewardIndex = -1;
}

void ShopWithAds::OnButtonClick(int index) {
    if (!ValidIndex(index, "OnButtonClick")) return;
    ButtonCounter& item = buttonCounters[index];
    // A free item is granted on every call, with neither a counter nor an unlocked key written.
    if (item.Free) {
        Unlock(index);
    } else if (item.currentCounter > 0) {
        --item.currentCounter;
        // Stored after each ad, so progress survives leaving the menu. With 2 left, the first call
        // stores 1, the second stores 0 and unlocks the item.
        engine::Prefs().writeInt(item.id, item.currentCounter);
        if (item.currentCounter == 0) {
            Unlock(index);
            engine::Prefs().writeInt(PrefKeys::Unlocked(item.id), 1);
            if (item.Consumeable) StartResetCountdown(index);
        }
    }
    UpdateButton(index);
}

void ShopWithAds::Unlock(int index) {
    // Item 0 is the one that removes ads. The position in the list decides this, so reordering
    // buttonCounters would move the effect to another item.
    if (index == 0) {
        engine::Prefs().writeInt(PrefKeys::AdsRemovedInit, 1);
        SetShown(MenuBridge::RemoveAdButton(), false);
    }
    SetShown(buttonCounters[index].PanelRoot, false);
    engine::Toast::Show("Successfully Rewarded!");
    MenuBridge::PlayRewardSuccessSound();
}

void ShopWithAds::StartResetCountdown(int index) {
    // An inactive component starts no countdown here; Start begins one for a consumable item it
    // finds unlocked with 0 ads left.
    if (!isActiveAndEnabled()) return;
    if (int(countdowns_.size()) < int(buttonCounters.size())) countdowns_.resize(buttonCounters.size());
    // Only one countdown per item may run, or each would reset the item in its turn.
    StopRoutine(countdowns_[index]);
    countdowns_[index] = StartRoutine(ResetCountdown(engine::Ref<ShopWithAds>(this), index));
}

// Shows the time left rounded up: a resetDelay of 2.5 gives 3s, 2s and 1s and ends after three
// waits of one second. A delay of 0 or less resets the item without waiting.
engine::Routine ShopWithAds::ResetCountdown(engine::Ref<ShopWithAds> self, int index) {
    float remaining = self->buttonCounters[index].resetDelay;
    SetShown(self->buttonCounters[index].DelayTxt, true);
    while (remaining > 0) {
        if (const auto& text = self->buttonCounters[index].DelayTxt)
            text->text = std::to_string(int(std::ceil(remaining))) + "s";
        co_await engine::Wait::Seconds(1);
        // The component may be destroyed during the wait, so self is tested before it is used
        // again.
        if (!self) co_return;
        remaining -= 1;
    }
    // Taken only after the waits: a reference held across them would dangle if the vector were
    // reallocated meanwhile.
    ButtonCounter& item = self->buttonCounters[index];
    SetShown(item.DelayTxt, false);
    item.currentCounter = item.startingCounter;
    engine::Prefs().writeInt(item.id, item.currentCounter);
    engine::Prefs().writeInt(PrefKeys::Unlocked(item.id), 0);
    self->UpdateButton(index);
}

void ShopWithAds::ResetAllCounters() {
    for (int i = 0; i < int(buttonCounters.size()); ++i) {
        ButtonCounter& item = buttonCounters[i];
        // A countdown still running would reset the item once more later and show its text again.
        if (i < int(countdowns_.size())) StopRoutine(countdowns_[i]);
        item.currentCounter = item.startingCounter;
        engine::Prefs().writeInt(item.id, item.currentCounter);
        engine::Prefs().writeInt(PrefKeys::Unlocked(item.id), 0);
        SetShown(item.DelayTxt, false);
    }
    for (int i = 0; i < int(buttonCounters.size()); ++i) UpdateButton(i);
}

void ShopWithAds::OpenShopPanel() {
    MenuBridge::PlayClickSound();
    SetShown(ShopPanel, true);
}

void ShopWithAds::Back() {
    MenuBridge::PlayClickSound();
    SetShown(ShopPanel, false);
}

void ShopWithAds::ShowPurchaseSuccessPanel() {
    if (RewardSound) RewardSound->Play();
    SetShown(PurchaseSuccessPanel, true);
    if (PurchaseSuccessPanel && isActiveAndEnabled()) StartRoutine(HideAfter(PurchaseSuccessPanel, kSuccessPanelSeconds));
}

// Holds its own reference to the object and tests it after the wait, as the object may be
// destroyed by then.
engine::Routine ShopWithAds::HideAfter(engine::Ref<engine::GameObject> object, float seconds) {
    co_await engine::Wait::Seconds(seconds);
    if (object) object->SetActive(false);
}

void ShopWithAds::RegisterOperations() {
    const engine::Ref<engine::Object> owner(this);
    const engine::Ref<ShopWithAds> self(this);
    // The captures by reference serve only within this function; the registered handlers copy self
    // and the function pointer, and do nothing once the shop is gone.
    auto plain = [&](const std::string& name, void (*call)(ShopWithAds&)) {
        engine::Operations::Register("ShopWithAds." + name, owner, 0, [self, call](const engine::OperationArgs&) {
            if (self) call(*self);
        });
    };
    auto indexed = [&](const std::string& name, void (*call)(ShopWithAds&, int)) {
        engine::Operations::Register("ShopWithAds." + name, owner, 1, [self, call](const engine::OperationArgs& args) {
            if (self) call(*self, engine::Operations::Int(args, 0));
        });
    };
    indexed("OnClick_ShowAd", [](ShopWithAds& s, int i) { s.OnClick_ShowAd(i); });
    indexed("OnButtonClick", [](ShopWithAds& s, int i) { s.OnButtonClick(i); });
    plain("OpenShopPanel", [](ShopWithAds& s) { s.OpenShopPanel(); });
    plain("Back", [](ShopWithAds& s) { s.Back(); });
    plain("ResetAllCounters", [](ShopWithAds& s) { s.ResetAllCounters(); });
    plain("ShowPurchaseSuccessPanel", [](ShopWithAds& s) { s.ShowPurchaseSuccessPanel(); });
    // The question answers with a log line that scripts can expect.
    engine::Operations::RegisterStatic("ShopWithAds.IsRewardGrantedStatic", 1, [](const engine::OperationArgs& args) {
        engine::Debug::Log("ShopWithAds.IsRewardGrantedStatic " + args.at(0) + ": " +
                           (IsRewardGrantedStatic(args.at(0)) ? "true" : "false"));
    });
}
