// The ad-funded shop: items that cost watched rewarded ads, permanent, consumable or free; item 0 "RemoveAd" turns interstitials off.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"

// One shop item (scene data except currentCounter).
struct ButtonCounter {
    std::string id;                          // the item's saved key and identity
    engine::Ref<engine::GameObject> PanelRoot;  // may be absent
    engine::Ref<engine::Button> WatchAdBtn;
    engine::Ref<engine::Text> counterText;   // absent: the button is never updated
    int startingCounter = 0;                 // ads the item costs
    engine::Ref<engine::Text> DelayTxt;      // a consumable's countdown; may be absent
    bool Free = false;                       // unlocks on every click, no ad
    bool Consumeable = false;                // resets after unlocking
    float resetDelay = 5;                    // game seconds before a consumable resets
    int currentCounter = 0;                  // ads still to watch; runtime state
};

// Put it on an object that stays active while the menu runs (not on ShopPanel): a consumable's
// countdown runs on it and would stop when the panel closes.
class ShopWithAds : public engine::Component {
public:
    std::vector<ButtonCounter> buttonCounters;  // item 0 is the remove-ads item
    engine::Ref<engine::GameObject> ShopPanel;
    engine::Ref<engine::GameObject> PurchaseSuccessPanel;
    engine::Ref<engine::AudioSource> RewardSound;
    int pendingRewardIndex = -1;  // the item whose ad is playing

    static constexpr float kSuccessPanelSeconds = 2.5f;  // game time

    void OnClick_ShowAd(int index);
    // Counts one watched ad for item `index`, or unlocks a free item.
    void OnButtonClick(int index);
    void OpenShopPanel();
    void Back();
    void ResetAllCounters();
    void ShowPurchaseSuccessPanel();
    // True when "<rewardId>_Unlocked" holds 1; needs no shop.
    static bool IsRewardGrantedStatic(std::string_view rewardId);

    void Start() override;

private:
    void UpdateButton(int index);
    void Unlock(int index);
    void GiveReward();
    bool IsUnlocked(int index) const;
    bool ValidIndex(int index, const char* operation) const;
    void StartResetCountdown(int index);
    static engine::Routine ResetCountdown(engine::Ref<ShopWithAds> self, int index);
    static engine::Routine HideAfter(engine::Ref<engine::GameObject> object, float seconds);
    void RegisterOperations();

    std::vector<engine::RoutineHandle> countdowns_;  // per item, while its reset countdown runs
};
