// The seven-day daily reward: due check, slot states, claims and the skip by rewarded ad.
#include "game/menus/daily_reward7.h"

#include <cstdio>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "game/core/pref_keys.h"
#include "game/menus/menu_ads.h"
#include "game/menus/menu_bridge.h"
#include "game/menus/menu_prefs.h"

namespace {

// "ClaimDay0" ... "ClaimDay6", built once: the due check reads them every frame.
const std::array<std::string, DailyReward7::TotalDays>& ClaimKeys() {
    static const std::array<std::string, DailyReward7::TotalDays> keys = [] {
        std::array<std::string, DailyReward7::TotalDays> built;
        for (int i = 0; i < DailyReward7::TotalDays; ++i) built[i] = PrefKeys::Indexed(PrefKeys::ClaimDay, i);
        return built;
    }();
    return keys;
}

bool Claimed(int slot) { return engine::Prefs().readInt(ClaimKeys()[slot], 0) == 1; }

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

std::string RewardText(int amount) { return "YOU HAVE GOT " + std::to_string(amount) + "$ COINS"; }

}  // namespace

int64_t DailyReward7::now() const { return deviceClock ? deviceClock() : engine::Application::NowTicks(); }

int DailyReward7::day() const { return ReadStoredIndex(PrefKeys::Day, TotalDays, 0); }

std::string DailyReward7::FormatCountdown(float seconds) {
    const auto total = int64_t(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02dh %02dm %02ds", int((total / 3600) % 24), int((total / 60) % 60), int(total % 60));
    return text;
}

bool DailyReward7::CanGetReward() {
    // The difference is taken in 64-bit ticks and read as signed, so a clock set back before the
    // last claim gives a negative elapsed time (the wait grows) instead of a huge positive one.
    const auto elapsedTicks = static_cast<int64_t>(static_cast<uint64_t>(now()) - lastRewarded);
    const int64_t elapsed = elapsedTicks / kTicksPerSecond;
    secondsLeft = float(int64_t(secondsToWait) - elapsed);
    if (secondsLeft <= 0) {
        SetShown(rewardedAdBtn, false);
        if (day() == 0) {
            // Already-cleared marks are not written again: this runs every frame while a claim is due.
            for (int i = 0; i < TotalDays; ++i)
                if (engine::Prefs().readInt(ClaimKeys()[i], 0) != 0) engine::Prefs().writeInt(ClaimKeys()[i], 0);
        }
    }
    return secondsLeft <= 0;
}

void DailyReward7::SetSlotInteractable(int slot, bool interactable) {
    Reward& reward = rewardButtons[slot];
    if (reward.button) reward.button->interactable = interactable;
    if (interactable)
        reward.onAvailable.Invoke();
    else
        reward.onNotAvailable.Invoke();
}

void DailyReward7::OnEnable() {
    for (int i = 0; i < TotalDays; ++i) SetSlotInteractable(i, false);
    for (int i = 0; i < TotalDays; ++i)
        if (Claimed(i)) rewardButtons[i].onClaimed.Invoke();
}

void DailyReward7::Start() {
    RegisterOperations();
    const std::string stored = engine::Prefs().readString(PrefKeys::LastRewarded, "0");
    if (auto ticks = ParseUnsigned(stored)) {
        lastRewarded = *ticks;
    } else {
        // What an absent key means: no claim yet, so one is due now.
        lastRewarded = 0;
        engine::Debug::LogWarning("\"LastRewarded\" holds \"" + stored + "\", not a count of ticks; reading it as \"0\"");
    }

    if (CanGetReward()) {
        if (dailyRewardPanel) dailyRewardPanel->SetActive(true);
        SetSlotInteractable(day(), true);
    } else {
        SetShown(rewardedAdBtn, true);
    }

    if (buttonsAttached_) return;
    buttonsAttached_ = true;
    const engine::Ref<DailyReward7> self(this);
    if (claimNowBtn) claimNowBtn->onClick.AddListener([self] {
        if (self) self->OnGetRewardButton();
    });
    if (rewardedAdBtn) rewardedAdBtn->onClick.AddListener([self] {
        if (self) self->OnRewardAdButton();
    });
    if (allowBothClaimOptions)
        for (int j = 0; j < TotalDays; ++j)
            if (rewardButtons[j].button) rewardButtons[j].button->onClick.AddListener([self, j] {
                if (self) self->OnGetRewardButton(j);
            });
}

void DailyReward7::Update() {
    const bool due = CanGetReward();
    if (displayText) {
        std::string text = due ? std::string("Claim Now!") : FormatCountdown(secondsLeft);
        if (displayText->text != text) displayText->text = std::move(text);
    }
    SetSlotInteractable(day(), due);
}

void DailyReward7::OnGetRewardButton() { OnGetRewardButton(day()); }

void DailyReward7::OnGetRewardButton(int claimed) {
    if (claimed < 0 || claimed >= TotalDays) {
        engine::Debug::LogWarning("DailyReward7: no day slot " + std::to_string(claimed) + "; slots are 0 to 6");
        return;
    }
    if (!CanGetReward()) return;

    ShowRewardMessage(claimed);
    AddToStoredInt(coinPref, rewardButtons[claimed].reward);
    // With the menu's balance as the coin key, every coin text shows the gift at once.
    MenuBridge::UpdateCoins();
    lastRewarded = static_cast<uint64_t>(now());
    engine::Prefs().writeString(PrefKeys::LastRewarded, std::to_string(lastRewarded));
    engine::Prefs().writeInt(ClaimKeys()[claimed], 1);
    const int next = claimed < TotalDays - 1 ? claimed + 1 : 0;
    engine::Prefs().writeInt(PrefKeys::Day, next);

    for (int i = 0; i <= next; ++i) {
        SetSlotInteractable(i, false);
        if (Claimed(i)) rewardButtons[i].onClaimed.Invoke();
    }
    SetShown(rewardedAdBtn, true);
    rewardButtons[claimed].onClaimed.Invoke();
}

void DailyReward7::ShowRewardMessage(int slot) {
    const int amount = rewardButtons[slot].reward;
    const engine::Ref<engine::GameObject> obj = rewardGranted.obj;
    if (!obj) return;
    if (rewardGranted.text) {
        obj->SetActive(true);
        rewardGranted.text->text = RewardText(amount);
        if (rewardGranted.image && slot < int(rewardGranted.rewardSprites.size()))
            rewardGranted.image->sprite = rewardGranted.rewardSprites[slot];
    } else {
        // The text sits on the first child of the message's first child. The message itself is
        // shown and hidden again like the other form: a fresh copy per claim would never go away.
        engine::Transform& root = obj->transform();
        if (root.childCount() > 0 && root.GetChild(0).childCount() > 0)
            if (auto* text = root.GetChild(0).GetChild(0).gameObject().GetComponent<engine::Text>()) text->text = RewardText(amount);
        obj->SetActive(true);
    }
    if (obj->activeInHierarchy() && gameObject().activeInHierarchy()) StartRoutine(HideLater(obj, kMessageSeconds));
}

engine::Routine DailyReward7::HideLater(engine::Ref<engine::GameObject> object, float seconds) {
    co_await engine::Wait::Seconds(seconds);
    if (object) object->SetActive(false);
}

void DailyReward7::OnRewardAdButton() {
    const engine::Ref<DailyReward7> self(this);
    MenuAds::Get().ShowRewardedAds(
        [self] {
            if (!self) return;
            // The bare "ClaimDay" offset is written by nothing, so this is "Day"; a damaged offset
            // that points outside the week falls back to "Day" as well.
            const int offset = engine::Prefs().readInt(PrefKeys::ClaimDay, 0);
            int slot = self->day() + offset;
            if (slot < 0 || slot >= TotalDays) {
                engine::Debug::LogWarning("\"ClaimDay\" holds " + std::to_string(offset) + ", which points outside the week; using \"Day\"");
                slot = self->day();
            }
            Reward& reward = self->rewardButtons[slot];
            if (self->allowBothClaimOptions && reward.button) reward.button->onClick.AddListener([self] {
                if (self) self->OnGetRewardButton();
            });
            if (reward.button) reward.button->interactable = true;
            engine::Prefs().writeString(PrefKeys::LastRewarded, "0");
            self->lastRewarded = 0;
        },
        {}, {});
}

void DailyReward7::ResetAllClaimDays() {
    for (int i = 0; i < TotalDays; ++i) engine::Prefs().writeInt(ClaimKeys()[i], 0);
}

void DailyReward7::RegisterOperations() {
    const engine::Ref<engine::Object> owner(this);
    const engine::Ref<DailyReward7> self(this);
    auto plain = [&](const std::string& name, void (*call)(DailyReward7&)) {
        engine::Operations::Register("DailyReward7." + name, owner, 0, [self, call](const engine::OperationArgs&) {
            if (self) call(*self);
        });
    };
    plain("OnGetRewardButton", [](DailyReward7& d) { d.OnGetRewardButton(); });
    plain("OnRewardAdButton", [](DailyReward7& d) { d.OnRewardAdButton(); });
    plain("ResetAllClaimDays", [](DailyReward7& d) { d.ResetAllClaimDays(); });
    // The question answers with a log line that scripts can expect.
    plain("CanGetReward", [](DailyReward7& d) {
        engine::Debug::Log(std::string("DailyReward7.CanGetReward: ") + (d.CanGetReward() ? "true" : "false"));
    });
}
