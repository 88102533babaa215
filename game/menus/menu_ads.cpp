// The menus' ad calls served by the placement layer AdsWrapper and the ad controller.
#include "game/menus/menu_ads.h"

#include "engine/log.h"
#include "engine/process_state.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "game/ads/placement/ads_wrapper.h"

namespace {

using Tolvek::Advertisement::AdsWrapper;

// A missing wrapper (only while the app quits) skips banners and logs; for an interstitial it
// means "none available" and for a rewarded offer "ad not available", so a transition never stops
// half way with the input off.
class PlacementMenuAds final : public MenuAds {
public:
    void HideMediumBannerBottomLeft() override {
        if (auto ads = AdsWrapper::GetInstance()) ads->HideMediumBannerBottomLeft();
    }
    void ShowTopBanners() override {
        if (auto ads = AdsWrapper::GetInstance()) ads->ShowTopBanners();
    }
    void ShowMediumBannerBottomLeft() override {
        if (auto ads = AdsWrapper::GetInstance()) ads->ShowMediumBannerBottomLeft();
    }
    bool CanShowInterstitialLoading() override {
        auto ads = AdsWrapper::GetInstance();
        return ads && ads->CanShowInterstitialLoading();
    }
    void ShowInterstitialWithFillerLoading() override {
        if (auto ads = AdsWrapper::GetInstance()) ads->ShowInterstitialWithFillerLoading();
    }
    void ShowInterstitial() override {
        if (auto ads = AdsWrapper::GetInstance()) ads->ShowInterstitial();
    }
    void FirebaseLog(const std::string& message) override {
        if (auto ads = AdsWrapper::GetInstance()) ads->FirebaseLog(message);
    }
    void ShowRewardedAds(Callback reward, Callback noInternet, Callback adNotAvailable) override {
        auto ads = AdsWrapper::GetInstance();
        if (!ads) {
            engine::Debug::Log("Menu: no ad layer for a rewarded offer");
            if (adNotAvailable) adNotAvailable();
            return;
        }
        ads->ShowRewardedAds(std::move(reward), std::move(noInternet), std::move(adNotAvailable));
    }
    bool RewardedAdReady() override {
        auto controller = AdsController::Instance;
        if (!controller || !controller->_admobManager) return false;
        return controller->_admobManager->HasRewardedAd(0);
    }
};

PlacementMenuAds placementAds;
MenuAds* installed = nullptr;

[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.menu_ads", [] { installed = nullptr; });

}  // namespace

MenuAds& MenuAds::Get() { return installed ? *installed : placementAds; }

void MenuAds::Install(MenuAds* ads) { installed = ads; }
