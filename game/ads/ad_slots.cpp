// The slot steps of the Google Mobile Ads full-screen formats, compiled once for the four formats.
#include "game/ads/ad_slots.h"

#include <optional>
#include <utility>

// Test mode is decided first, so a blank Android id still yields the test id there; testId must
// not be null. Otherwise " ab " has first 1 and last 2, giving substr(1, 2), "ab". An id of white
// space alone becomes empty, which the app-open code treats as a slot with no unit.
std::string ResolveAdUnitId(bool testMode, const std::string& android, const char* testId) {
    if (testMode) return testId;
    const auto first = android.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = android.find_last_not_of(" \t\r\n");
    return android.substr(first, last - first + 1);
}

template <class Ad>
bool HeldAdSlots<Ad>::Destroy(int index) {
    // Covers both a bad index and an empty slot. The loading flag is left as it is, so a caller
    // that wants to load again must clear it, as DropUnshowable does.
    if (!Holds(index)) return false;
    auto& ad = ads_[size_t(index)];
    ad->Destroy();
    ad.reset();
    return true;
}

template <class Ad>
void HeldAdSlots<Ad>::DestroyAll() {
    for (size_t i = 0; i < ads_.size(); ++i) Destroy(int(i));
}

template <class Ad>
bool HeldAdSlots<Ad>::Load(int index, bool destroyHeld, LoadSteps steps) {
    const size_t i = size_t(index);
    // The index is not range-checked here; the caller must pass a valid one.
    if (loading_[i]) return false;
    loading_[i] = true;
    if (destroyHeld) Destroy(index);
    // The owner's life guards `slots`: these arrays are the owner's members.
    Ad::Load(ids_[i], sdk::gma::AdRequest{},
             [life = life_, slots = this, generation = generation_, index, steps = std::move(steps)](
                 std::shared_ptr<Ad> ad, std::optional<sdk::gma::LoadAdError> error) {
        // The life test must come first: once the owner is gone, `slots` dangles and even reading
        // its generation is invalid. If SetUp moves the generation from 3 to 4 while a request is
        // in flight, its answer still carries 3 and is dropped.
        if (!life->alive || slots->generation_ != generation || !slots->Valid(index)) {
            if (ad) ad->Destroy();  // nobody is left to show it
            return;
        }
        slots->Answered(index, std::move(ad), error ? &*error : nullptr, steps);
    });
    return true;
}

template <class Ad>
void HeldAdSlots<Ad>::Show(int index, AdCallback reward, AdCallback failed) {
    // Both callbacks are stored before the SDK call, so a handler that fires during Show already
    // finds them.
    const std::shared_ptr<ShowOutcome>& shown = outcomes_[size_t(index)];
    shown->reward = std::move(reward);
    shown->failed = std::move(failed);
    const std::shared_ptr<Ad>& ad = ads_[size_t(index)];
    if constexpr (requires { ad->Show(std::function<void(sdk::gma::Reward)>{}); }) {
        ad->Show([life = life_, shown](sdk::gma::Reward) {
            if (!life->alive || shown->rewarded) return;
            // Set before the callback runs, so a repeated report cannot pay twice even if it
            // arrives from inside the callback.
            shown->rewarded = true;
            Invoke(shown->reward);
        });
    } else {
        ad->Show();
    }
}

template <class Ad>
bool HeldAdSlots<Ad>::End(int index, const std::shared_ptr<ShowOutcome>& shown) {
    // The mark lives in the ad's own outcome, not in the slot, so a late repeat from an old ad
    // cannot clear the loading flag of a newer request.
    if (shown->ended) return false;
    shown->ended = true;
    loading_[size_t(index)] = false;
    return true;
}

template <class Ad>
std::shared_ptr<Ad> HeldAdSlots<Ad>::Take(int index) {
    if (!Valid(index)) return nullptr;
    return std::exchange(ads_[size_t(index)], nullptr);
}

template <class Ad>
void HeldAdSlots<Ad>::DropUnshowable(int index) {
    if (!Holds(index) || ads_[size_t(index)]->CanShowAd()) return;
    Destroy(index);
    loading_[size_t(index)] = false;
}

template <class Ad>
void HeldAdSlots<Ad>::Answered(int index, std::shared_ptr<Ad> ad, const sdk::gma::LoadAdError* error, const LoadSteps& steps) {
    const size_t i = size_t(index);
    if (ad) {
        if (ads_[i] == ad) return;  // the same answer delivered twice
        if (ads_[i]) ads_[i]->Destroy();
        ads_[i] = ad;
        // Must precede the loaded step, which attaches the ad's end handlers to this outcome. The
        // loading flag stays set, now standing for a held ad.
        outcomes_[i] = std::make_shared<ShowOutcome>();
        if (steps.loaded) steps.loaded(index, ad);
        return;
    }
    // Cleared before the failed step, so that step may request the slot again.
    loading_[i] = false;
    if (steps.failed) steps.failed(index, error);
}

template class HeldAdSlots<sdk::gma::InterstitialAd>;
template class HeldAdSlots<sdk::gma::RewardedAd>;
template class HeldAdSlots<sdk::gma::RewardedInterstitialAd>;
template class HeldAdSlots<sdk::gma::AppOpenAd>;
