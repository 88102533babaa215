// Google Mobile Ads full-screen formats: loading, showing with the simulated player, and rewards.
#include "sdk/gma/full_screen_ads.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/time.h"
#include "sdk/gma/runtime.h"

namespace sdk::gma {
namespace {

using namespace detail;

// Raises one event of the ad if it is still held somewhere and was not destroyed. The lock keeps
// the ad alive while its handlers run, even if a handler drops the game's last pointer to it.
template <class Raise>
void raise(const std::weak_ptr<FullScreenAd>& weak, Raise&& raiseEvent) {
    // Checked anew for each event, so when a handler destroys the ad, the later events of the same
    // sequence are not raised.
    if (auto ad = weak.lock(); ad && !ad->IsDestroyed()) raiseEvent(*ad);
}

// Timers are not cancelled when a show ends. They carry the ad's id instead, and this test turns
// them into no-ops once that show is over or another has begun.
bool isCurrent(uint64_t adId) {
    auto& showing = runtime().showing;
    return showing && showing->adId == adId;
}

// Drops the records of ads nobody holds any more. That can include the ad now showing, which is
// why finish() and Showing() check that the record exists.
void pruneExpired() {
    std::erase_if(runtime().fullScreen, [](const auto& entry) { return entry.second.ad.expired(); });
}

// The common load path of the full-screen formats. The callback gets either an ad and no error, or
// a null ad and an error. An id and a record are made only on success.
template <class Ad>
void loadFullScreen(AdFormat format, const std::string& adUnitId, std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)> callback) {
    pruneExpired();
    ++runtime().loadRequests[format];
    std::optional<LoadAdError> decided = DecideLoad(format, adUnitId);
    PostAfter(Simulation::settings.loadLatencySeconds, [format, adUnitId, decided, callback = std::move(callback)] {
        // A failure decided when Load was called comes first; the network is judged at delivery
        // time.
        std::optional<LoadAdError> error = decided ? decided : NetworkCheck();
        std::shared_ptr<Ad> ad;
        if (!error) {
            uint64_t id = runtime().nextAdId++;
            ad = std::make_shared<Ad>(id, adUnitId, NewResponseInfo());
            // The record does not own the ad. The pointer given to the callback does, so an ad the
            // game does not keep is gone and its record waits for the next prune.
            runtime().fullScreen[id] = FullScreenRecord{format, adUnitId, AdStatus::Loaded, ad};
        }
        if (!callback) return;
        callback(ad, error);
        if (Simulation::settings.faults.doubleCallback) Post([callback, ad, error] { callback(ad, error); });
    });
}

// Ends the show in a fixed order: free the slot, pay the reward, close the screen, raise the
// closed event. The fault settings can drop, repeat or delay parts of this.
void finish(uint64_t adId, bool watchedToEnd) {
    Runtime& rt = runtime();
    if (!isCurrent(adId)) return;
    // The slot is emptied before any handler runs, so a reward or closed handler can show the next
    // ad at once instead of failing with AnotherAdShowing.
    Presentation p = std::move(*rt.showing);
    rt.showing.reset();
    if (auto it = rt.fullScreen.find(adId); it != rt.fullScreen.end()) it->second.status = AdStatus::Used;

    const Faults& faults = Simulation::settings.faults;
    const Reward reward = Simulation::settings.reward;
    // onReward is null for interstitial and app open ads, so they never pay.
    const bool earned = p.onReward && watchedToEnd && !faults.noReward;
    // Captures copies because a posted call runs after p is gone.
    auto payReward = [weak = p.ad, onReward = p.onReward, reward] {
        if (auto ad = weak.lock(); ad && !ad->IsDestroyed()) onReward(reward);
    };
    if (earned && !faults.rewardAfterClose) {
        payReward();
        if (faults.doubleCallback) Post(payReward);
    }
    CloseScreen();
    if (!(p.playerLeft && faults.loseCloseOnLeave)) {
        auto closed = [weak = p.ad] { raise(weak, [](FullScreenAd& ad) { ad.OnAdFullScreenContentClosed.Invoke(); }); };
        closed();
        if (faults.doubleCallback) Post(closed);
    }
    // Posted to run later, so the reward arrives after the closed event raised above.
    if (earned && faults.rewardAfterClose) Post(payReward);
}

// There is no isCurrent test here: the app has left and must return even if the ad was ended
// meanwhile. finish() checks the id itself.
void comeBack(uint64_t adId) {
    harness().ComeBack(Simulation::settings.refuseLoadsAfterForeground);
    AppStateEventNotifier::AppStateChanged.Invoke(AppState::Foreground);
    // Back in the app the ad is still up; the player closes it.
    PostAfter(Simulation::settings.closeEarlySeconds, [adId] { finish(adId, false); });
}

// Starts the chain leave, comeBack, finish. The ad stays in the slot all along, so other ads
// cannot be shown, and the chain ends with watchedToEnd false.
void leave(uint64_t adId) {
    Runtime& rt = runtime();
    if (!isCurrent(adId)) return;
    rt.showing->playerLeft = true;
    harness().LeaveApp();
    AppStateEventNotifier::AppStateChanged.Invoke(AppState::Background);
    PostAfter(Simulation::settings.backgroundSeconds, [adId] { comeBack(adId); });
}

// Runs after Show has returned: puts the ad on screen, raises opened, impression and paid in that
// order, then schedules the ending that fits the player's behaviour.
void open(uint64_t adId, PlayerBehaviour player) {
    Runtime& rt = runtime();
    if (!isCurrent(adId)) return;
    Presentation& p = *rt.showing;
    p.opened = true;
    p.openedAt = engine::Time::realtimeSinceStartup;
    ++rt.showsStarted[p.format];
    // Copied out of the slot first: a handler below may end the show through CloseShowingAd, which
    // leaves p dangling.
    const AdFormat format = p.format;
    const std::weak_ptr<FullScreenAd> weak = p.ad;
    OpenScreen();
    raise(weak, [](FullScreenAd& ad) { ad.OnAdFullScreenContentOpened.Invoke(); });
    raise(weak, [](FullScreenAd& ad) { ad.OnAdImpressionRecorded.Invoke(); });
    AdValue value = Simulation::settings.paid[format];
    raise(weak, [&](FullScreenAd& ad) { ad.OnAdPaid.Invoke(value); });

    const double watch = Simulation::settings.watchSeconds[format];
    switch (player) {
        case PlayerBehaviour::WatchToEnd:
            PostAfter(watch, [adId] { finish(adId, true); });
            break;
        case PlayerBehaviour::CloseEarly:
            // The ad never outlasts its watch time: with 5 s for closing early and a 3 s ad it
            // closes at 3 s, still without a reward.
            PostAfter(std::min(Simulation::settings.closeEarlySeconds, watch), [adId] { finish(adId, false); });
            break;
        case PlayerBehaviour::LeaveApp:
            PostAfter(Simulation::settings.leaveAfterSeconds, [adId] { leave(adId); });
            break;
        case PlayerBehaviour::Person: break;  // CloseShowingAd ends it
    }
}

}  // namespace

// Closes the ad as a person would, with the reward decided by time on screen. For a 30 s ad opened
// at 10, closing at 39 earns nothing and closing at 40 earns it. Between Show and open() it
// refuses and returns false.
bool Simulation::CloseShowingAd() {
    const auto& showing = runtime().showing;
    if (!showing || !showing->opened) return false;
    const double watch = settings.watchSeconds[showing->format];
    finish(showing->adId, engine::Time::realtimeSinceStartup - showing->openedAt >= watch);
    return true;
}

// Returns a snapshot. The unit id stays empty when the ad's record has been pruned, and
// secondsShown is 0 until the ad has opened.
std::optional<Simulation::ShowingAd> Simulation::Showing() {
    const auto& showing = runtime().showing;
    if (!showing) return std::nullopt;
    ShowingAd ad;
    ad.format = showing->format;
    if (auto it = runtime().fullScreen.find(showing->adId); it != runtime().fullScreen.end()) ad.adUnitId = it->second.adUnitId;
    ad.opened = showing->opened;
    ad.rewarded = bool(showing->onReward);
    ad.secondsShown = showing->opened ? engine::Time::realtimeSinceStartup - showing->openedAt : 0;
    ad.watchSeconds = settings.watchSeconds[showing->format];
    return ad;
}

FullScreenAd::~FullScreenAd() = default;

// Looks at this ad only. While another ad holds the slot this can be true and Show still fails.
bool FullScreenAd::CanShowAd() const {
    if (destroyed_) return false;
    auto& ads = runtime().fullScreen;
    auto it = ads.find(id_);
    return it != ads.end() && it->second.status == AdStatus::Loaded;
}

// Does not end a show in progress: the slot stays taken until finish() runs, which then raises no
// closed event and pays no reward.
void FullScreenAd::Destroy() {
    destroyed_ = true;
    OnAdPaid.Clear();
    OnAdImpressionRecorded.Clear();
    OnAdClicked.Clear();
    OnAdFullScreenContentOpened.Clear();
    OnAdFullScreenContentClosed.Clear();
    OnAdFullScreenContentFailed.Clear();
}

bool FullScreenAd::IsDestroyed() const { return destroyed_; }

// The common show path. Refusals are reported by a posted event, not to the caller. On success the
// slot is taken at once and open() follows later.
void FullScreenAd::ShowWithReward(std::function<void(Reward)> onReward) {
    Runtime& rt = runtime();
    auto it = rt.fullScreen.find(id_);
    std::weak_ptr<FullScreenAd> weak = it != rt.fullScreen.end() ? it->second.ad : std::weak_ptr<FullScreenAd>();
    auto fail = [weak](AdError error) {
        Post([weak, error] { raise(weak, [&](FullScreenAd& ad) { ad.OnAdFullScreenContentFailed.Invoke(error); }); });
    };
    if (destroyed_ || it == rt.fullScreen.end()) return fail(AdError(ErrorCode::AdNotReady, "The ad is not ready: it was destroyed or never loaded."));
    FullScreenRecord& record = it->second;
    if (record.status != AdStatus::Loaded) return fail(AdError(ErrorCode::AdAlreadyUsed, "The ad has already been shown."));
    if (rt.showing) return fail(AdError(ErrorCode::AnotherAdShowing, "Another full-screen ad is already showing."));
    // A prepared failure is used up by one show of its format, and it spends the ad too, so trying
    // again needs a new load.
    if (auto failure = rt.nextShowFailure.find(record.format); failure != rt.nextShowFailure.end()) {
        record.status = AdStatus::Used;
        // Copied because the erase below invalidates the iterator.
        AdError error = failure->second;
        rt.nextShowFailure.erase(failure);
        return fail(error);
    }
    record.status = AdStatus::Showing;
    // Taken before open() runs, so a second ad shown in the same frame is refused with
    // AnotherAdShowing.
    rt.showing = Presentation{id_, record.format, record.ad, std::move(onReward), false, false};
    const uint64_t adId = id_;
    // Fixed at the time of Show; a later change of the setting affects the next show only.
    const PlayerBehaviour player = Simulation::settings.player;
    Post([adId, player] { open(adId, player); });
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
    loadFullScreen<InterstitialAd>(AdFormat::Interstitial, adUnitId, std::move(callback));
}
// The null callback marks the show as one without a reward.
void InterstitialAd::Show() { ShowWithReward(nullptr); }

void RewardedAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
    loadFullScreen<RewardedAd>(AdFormat::Rewarded, adUnitId, std::move(callback));
}
void RewardedAd::Show(std::function<void(Reward)> userRewardEarnedCallback) {
    // A rewarded ad without a reward callback still plays; it just pays nobody.
    ShowWithReward(userRewardEarnedCallback ? std::move(userRewardEarnedCallback) : [](Reward) {});
}
// Read from the settings at each call, not fixed at load; finish() likewise pays the reward set
// when the ad closes.
Reward RewardedAd::GetRewardItem() const { return Simulation::settings.reward; }

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
    loadFullScreen<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, adUnitId, std::move(callback));
}
void RewardedInterstitialAd::Show(std::function<void(Reward)> userRewardEarnedCallback) {
    // The empty lambda keeps onReward non-null, so Showing() still reports the ad as rewarded.
    ShowWithReward(userRewardEarnedCallback ? std::move(userRewardEarnedCallback) : [](Reward) {});
}
Reward RewardedInterstitialAd::GetRewardItem() const { return Simulation::settings.reward; }

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
    loadFullScreen<AppOpenAd>(AdFormat::AppOpen, adUnitId, std::move(callback));
}
void AppOpenAd::Show() { ShowWithReward(nullptr); }

}  // namespace sdk::gma
