// The ad-layer calls a level makes, in one small interface: the placement layer serves it in the
// game, a test stands in for it.
#pragma once

#include <functional>

class LevelAds {
public:
    using Callback = std::function<void()>;
    virtual ~LevelAds() = default;

    // The persistent placement layer is there. Level code skips its ad calls when it is not,
    // except the offers that reach it on demand (they go through the calls below anyway).
    virtual bool Present() = 0;
    virtual void ShowTopBanners() = 0;
    virtual void HideMediumBannerBottomLeft() = 0;
    virtual void ShowMediumBannerBottomLeft() = 0;
    virtual void StartRuntimeCommercial() = 0;
    virtual void StopRuntimeCommercial() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowInterstitialWithFillerLoading() = 0;  // never with a completion callback
    // Exactly one callback runs (now or later), unless the ad layer decides no network serves the
    // placement. Reaches the placement layer on demand (creating it when it is gone).
    virtual void ShowRewardedAds(Callback reward, Callback noInternet, Callback adNotAvailable) = 0;
    virtual void ShowRewardedAds(Callback reward, Callback adNotAvailable) = 0;

    // The installed stand-in, else the placement layer's adaptor.
    static LevelAds& Get();
    // Installs a stand-in (null: back to the placement layer). The caller keeps it alive.
    static void Install(LevelAds* ads);
};
