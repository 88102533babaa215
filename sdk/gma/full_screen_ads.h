// Google Mobile Ads full-screen formats: interstitial, rewarded, rewarded interstitial, app open.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/gma/ad_types.h"
#include "sdk/gma/event.h"

namespace sdk::gma {

// The part the four full-screen formats share. The SDK hands out loaded ads as shared pointers;
// it keeps only weak handles itself, so an ad the game dropped or destroyed is never called back.
//
// Showing, on the main thread in later frames: the ad opens (the app loses focus and pauses),
// records its impression and is paid; when the player closes it the app is resumed and focused,
// then closed is raised. An ad shows at most once.
class FullScreenAd {
public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // True while the ad is loaded, not yet shown and not destroyed.
    bool CanShowAd() const;
    // Drops the ad: it can no longer be shown and none of its events is raised any more (an ad on
    // screen stays there until the player closes it, silently).
    void Destroy();
    bool IsDestroyed() const;
    const std::string& GetAdUnitID() const { return adUnitId_; }
    const ResponseInfo& GetResponseInfo() const { return responseInfo_; }

    Event<AdValue> OnAdPaid;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;
    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;
    Event<AdError> OnAdFullScreenContentFailed;  // the show failed; the ad is used up

    // SDK side.
    uint64_t simulationId() const { return id_; }

protected:
    FullScreenAd(uint64_t id, std::string adUnitId, ResponseInfo responseInfo)
        : id_(id), adUnitId_(std::move(adUnitId)), responseInfo_(std::move(responseInfo)) {}
    // Starts the presentation; `onReward` is null for formats without a reward.
    void ShowWithReward(std::function<void(Reward)> onReward);

private:
    uint64_t id_;
    std::string adUnitId_;
    ResponseInfo responseInfo_;
    bool destroyed_ = false;
};

class InterstitialAd : public FullScreenAd {
public:
    // Exactly one of the two is set in a normal outcome.
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error)>;
    // Requests an ad; `callback` runs on the main thread after the simulated latency (never
    // inside this call).
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show();

    InterstitialAd(uint64_t id, std::string adUnitId, ResponseInfo info) : FullScreenAd(id, std::move(adUnitId), std::move(info)) {}
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    // `userRewardEarnedCallback` runs once, only when the player watched the ad to its end
    // (before the close event).
    void Show(std::function<void(Reward)> userRewardEarnedCallback);
    Reward GetRewardItem() const;

    RewardedAd(uint64_t id, std::string adUnitId, ResponseInfo info) : FullScreenAd(id, std::move(adUnitId), std::move(info)) {}
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, std::optional<LoadAdError> error)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show(std::function<void(Reward)> userRewardEarnedCallback);
    Reward GetRewardItem() const;

    RewardedInterstitialAd(uint64_t id, std::string adUnitId, ResponseInfo info) : FullScreenAd(id, std::move(adUnitId), std::move(info)) {}
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> error)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show();

    AppOpenAd(uint64_t id, std::string adUnitId, ResponseInfo info) : FullScreenAd(id, std::move(adUnitId), std::move(info)) {}
};

}  // namespace sdk::gma
