// The ad-layer calls the menus make, in one small interface: the placement layer serves it in the
// game, a test stands in for it.
#pragma once

#include <functional>
#include <string>

class MenuAds {
public:
    using Callback = std::function<void()>;
    virtual ~MenuAds() = default;

    virtual void HideMediumBannerBottomLeft() = 0;
    virtual void ShowTopBanners() = 0;
    virtual void ShowMediumBannerBottomLeft() = 0;
    virtual bool CanShowInterstitialLoading() = 0;
    virtual void ShowInterstitialWithFillerLoading() = 0;  // never with a completion callback
    virtual void ShowInterstitial() = 0;
    virtual void FirebaseLog(const std::string& message) = 0;
    // Exactly one callback runs (now or later), unless the ad layer decides no network serves the
    // placement, in which case none does.
    virtual void ShowRewardedAds(Callback reward, Callback noInternet, Callback adNotAvailable) = 0;
    // The first rewarded slot of the AdMob manager can show an ad.
    virtual bool RewardedAdReady() = 0;

    // The installed stand-in, else the placement layer's adaptor.
    static MenuAds& Get();
    // Installs a stand-in (null: back to the placement layer). The caller keeps it alive.
    static void Install(MenuAds* ads);
};
