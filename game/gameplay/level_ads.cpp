// The level's ad calls served by the persistent placement layer AdsWrapper.
#include "game/gameplay/level_ads.h"

#include "engine/log.h"
#include "engine/process_state.h"
#include "game/ads/placement/ads_wrapper.h"

namespace {

using Tolvek::Advertisement::AdsWrapper;

// The wrapper is found or created on demand; it is absent only once the app is quitting, and then
// every call is skipped (a rewarded offer hears "ad not available", so no panel waits forever).
class PlacementLevelAds final : public LevelAds {
public:
    bool Present() override { return static_cast<bool>(AdsWrapper::GetInstance()); }
    void ShowTopBanners() override {
        if (auto ads = AdsWrapper::GetInstance()) ads->ShowTopBanners();
    }
    void HideMediumBannerBottomLeft() override {
        if (auto ads = AdsWrapper::GetInstance()) ads->HideMediumBannerBottomLeft();
    }
    void ShowMediumBannerBottomLeft() override {
        if (auto ads = AdsWrapper::GetInstance()) ads->ShowMediumBannerBottomLeft();
    }
    void StartRuntimeCommercial() override {
        if (auto ads = AdsWrapper::GetInstance()) ads->StartRuntimeCommercial();
    }
    void StopRuntimeCommercial() override {
        if (auto ads = AdsWrapper::GetInstance()) ads->StopRuntimeCommercial();
    }
    void ShowInterstitial() override {
        if (auto ads = AdsWrapper::GetInstance()) ads->ShowInterstitial();
    }
    void ShowInterstitialWithFillerLoading() override {
        if (auto ads = AdsWrapper::GetInstance()) ads->ShowInterstitialWithFillerLoading();
    }
    void ShowRewardedAds(Callback reward, Callback noInternet, Callback adNotAvailable) override {
        auto ads = AdsWrapper::GetInstance();
        if (!ads) return notAvailable(adNotAvailable);
        ads->ShowRewardedAds(std::move(reward), std::move(noInternet), std::move(adNotAvailable));
    }
    void ShowRewardedAds(Callback reward, Callback adNotAvailable) override {
        auto ads = AdsWrapper::GetInstance();
        if (!ads) return notAvailable(adNotAvailable);
        ads->ShowRewardedAds(std::move(reward), std::move(adNotAvailable));
    }

private:
    static void notAvailable(const Callback& adNotAvailable) {
        engine::Debug::Log("Level: no ad layer for a rewarded offer");
        if (adNotAvailable) adNotAvailable();
    }
};

PlacementLevelAds placementAds;
LevelAds* installed = nullptr;

[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.level_ads", [] { installed = nullptr; });

}  // namespace

LevelAds& LevelAds::Get() { return installed ? *installed : placementAds; }
void LevelAds::Install(LevelAds* ads) { installed = ads; }
