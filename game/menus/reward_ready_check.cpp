// The rewarded-button readiness check: off and children hidden until the AdMob rewarded slot 0 is ready.
#include "game/menus/reward_ready_check.h"

#include <algorithm>

#include "game/menus/menu_ads.h"

namespace {

// Holds a rewarded button back until an ad is ready. OnEnable disables the button, records its
// tree through Collect, parents before children, and hides all but the root; CheckRoutine then
// polls MenuAds, and at the first success enables the button, shows the recorded objects and ends.
void Collect(engine::GameObject& object, std::vector<engine::Ref<engine::GameObject>>& out) {
    out.emplace_back(&object);
    for (engine::GameObject* child : object.transform().children()) Collect(*child, out);
}

}  // namespace

void RewardReadyCheck::Awake() {
    if (!RewardedBtn) RewardedBtn = engine::Ref<engine::Button>(gameObject().GetComponent<engine::Button>());
}

void RewardReadyCheck::OnEnable() {
    if (!RewardedBtn) return;
    RewardedBtn->interactable = false;
    engine::GameObject& button = RewardedBtn->gameObject();
    if (button.transform().childCount() > 0) {
        heirarchy.clear();
        Collect(button, heirarchy);
        // Entry 0 is the button itself, which stays active; only its descendants are hidden.
        for (size_t i = 1; i < heirarchy.size(); ++i)
            if (heirarchy[i]) heirarchy[i]->SetActive(false);
    }
    check_ = StartRoutine(CheckRoutine(engine::Ref<RewardReadyCheck>(this)));
}

void RewardReadyCheck::OnDisable() { StopRoutine(check_); }

engine::Routine RewardReadyCheck::CheckRoutine(engine::Ref<RewardReadyCheck> self) {
    while (self) {
        if (MenuAds::Get().RewardedAdReady()) {
            if (!self->RewardedBtn) co_return;
            self->RewardedBtn->interactable = true;
            if (self->RewardedBtn->gameObject().transform().childCount() > 0)
                for (const auto& entry : self->heirarchy)
                    if (entry) entry->SetActive(true);
            co_return;
        }
        // A negative RecheckTime counts as 0. The loop tests self again after each wait, as the
        // component may be gone by then.
        co_await engine::Wait::Realtime(std::max(0.0f, self->RecheckTime));
    }
}
