// Google Mobile Ads banner view: one banner slot on the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/gma/ad_types.h"
#include "sdk/gma/event.h"

namespace sdk::gma {

// A banner view is shown from its creation on (it appears once an ad has loaded) until Hide.
// Events arrive on the main thread in later frames. The SDK never touches a view after Destroy()
// or after the view itself was destroyed: pending work checks a shared liveness token first.
// While a loaded banner is visible it records an impression and is paid, again at each refresh.
class BannerView {
public:
    BannerView(std::string adUnitId, AdSize adSize, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Requests an ad (after the simulated latency: loaded or load failed). A request with the
    // extra "collapsible" makes a collapsible banner.
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Removes the banner from the screen for good; no event is raised afterwards.
    void Destroy();
    // True when the loaded ad is a collapsible one.
    bool IsCollapsible() const;

    const std::string& GetAdUnitID() const { return adUnitId_; }
    const AdSize& GetAdSize() const { return adSize_; }
    AdPosition GetPosition() const { return position_; }
    float GetHeightInPixels() const;  // 0 until loaded
    float GetWidthInPixels() const;
    ResponseInfo GetResponseInfo() const;
    std::string ToString() const;  // "BannerView(<unit id>, 320x50, Top)" for logs

    // Simulation side: what the player would see.
    bool IsVisible() const;  // shown, loaded and not destroyed
    bool IsLoaded() const;

    Event<> OnBannerAdLoaded;
    Event<LoadAdError> OnBannerAdLoadFailed;
    Event<AdValue> OnAdPaid;
    Event<> OnAdImpressionRecorded;
    Event<> OnAdClicked;
    Event<> OnAdFullScreenContentOpened;  // the player opened the ad's page (or expanded it)
    Event<> OnAdFullScreenContentClosed;

    struct State;  // SDK side; shared with pending work

private:
    std::string adUnitId_;
    AdSize adSize_;
    AdPosition position_;
    std::shared_ptr<State> state_;
};

}  // namespace sdk::gma
