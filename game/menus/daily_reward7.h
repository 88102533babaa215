// The main menu's seven-day daily coin gift: one slot per 24 hours of device clock, a live countdown, a skip by rewarded ad.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/ui.h"

class DailyReward7 : public engine::Component {
public:
    static constexpr int TotalDays = 7;
    static constexpr int SecondsInADay = 86400;
    static constexpr int64_t kTicksPerSecond = 10'000'000;  // a tick is 100 ns

    // One day slot (scene data).
    struct Reward {
        engine::Ref<engine::Button> button;
        int reward = 0;  // coins
        // Visual actions; run every frame for the slot in "Day", so they must be idempotent.
        engine::UnityEvent onAvailable;
        engine::UnityEvent onClaimed;
        engine::UnityEvent onNotAvailable;
    };

    // The message shown after a claim (scene data).
    struct RewardGranted {
        engine::Ref<engine::GameObject> obj;
        engine::Ref<engine::Image> image;
        engine::Ref<engine::Text> text;          // may be absent
        std::vector<std::string> rewardSprites;  // one sprite name per day slot
    };

    int secondsToWait = SecondsInADay;  // between claims
    std::array<Reward, TotalDays> rewardButtons;
    engine::Ref<engine::Text> displayText;  // may be absent
    bool allowBothClaimOptions = false;     // each slot's own button claims too
    uint64_t lastRewarded = 0;              // ticks of the last claim; 0 = never
    float secondsLeft = 0;                  // until the next claim; <= 0 when one is due
    engine::Ref<engine::GameObject> dailyRewardPanel;
    engine::Ref<engine::Button> rewardedAdBtn;
    engine::Ref<engine::Button> claimNowBtn;
    // The key that receives the coins. The menu scene sets "CoinsData", the balance every coin
    // text shows; "TotalCoins" is read by nothing else.
    std::string coinPref = "TotalCoins";
    RewardGranted rewardGranted;
    // The device clock in ticks since the start of year 1, local time; tests hand in their own.
    std::function<int64_t()> deviceClock;

    static constexpr float kMessageSeconds = 5.0f;  // game seconds the reward message stays

    // Claims the slot in "Day" / slot `day` (0..6), only while a claim is due.
    void OnGetRewardButton();
    void OnGetRewardButton(int day);
    // Whether a claim is due; updates secondsLeft, and at a due time hides the skip button and
    // (with "Day" at 0) clears the week's claim marks.
    bool CanGetReward();
    void OnRewardAdButton();
    void ResetAllClaimDays();

    // "01h 23m 45s" for 5025 seconds: the hours within a day, whole days dropped.
    static std::string FormatCountdown(float seconds);

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    int64_t now() const;
    // "Day" as a slot index; a stored value outside 0..6 reads as 0 (logged once per value).
    int day() const;
    void SetSlotInteractable(int slot, bool interactable);
    void ShowRewardMessage(int slot);
    void RegisterOperations();
    static engine::Routine HideLater(engine::Ref<engine::GameObject> object, float seconds);

    bool buttonsAttached_ = false;
};
