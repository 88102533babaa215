// AdMob banners: loading, showing, hiding, their SDK events, and the hiding around full-screen ads.
#include <memory>
#include <string>

#include "game/ads/ad_revenue.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "sdk/gma/banner_view.h"

namespace {

bool IsTopPosition(sdk::gma::AdPosition position) {
    using sdk::gma::AdPosition;
    return position == AdPosition::Top || position == AdPosition::TopLeft || position == AdPosition::TopRight;
}

std::string TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

const char* AdmobManager::CollapsibleExtra(sdk::gma::AdPosition position) { return IsTopPosition(position) ? "top" : "bottom"; }

// Loads without asking for the banner to be seen: when the ad arrives, the loaded handler hides it
// unless Show_BannerAd has set _bannerShowing meanwhile. A view already in the slot is destroyed
// and its flags cleared, so a visible banner is replaced by a hidden one.
void AdmobManager::Load_BannerAd(int index) {
    PrintStatus("Load_BannerAd [" + std::to_string(index) + "] Called");
    if (lowDeviceSpecs()) return;
    if (!ValidSlot(_bannerViews.size(), index, "Load_BannerAd")) return;
    _bannerLoading[size_t(index)] = true;
    CreateAndLoadBanner(index);
    PrintStatus("Banner Not Loaded at index " + std::to_string(index) + " so loading to Show");
}

// Indexes the slot arrays directly, so index must have passed ValidSlot, as both callers here make
// sure. The refusals come before the old view is touched: a load that is not allowed leaves the
// present banner in place.
void AdmobManager::CreateAndLoadBanner(int index) {
    PrintStatus("_Banner LoadAndShow called ");
    if (lowDeviceSpecs()) {
        PrintStatus("lowDeviceSpecs == true");
        return;
    }
    if (_adsRemoved) {
        PrintStatus("Ads Removed Through RemoveAds Function");
        return;
    }
    const size_t i = size_t(index);
    if (_bannerViews[i]) {
        const std::string oldView = _bannerViews[i]->ToString();
        Destroy_BannerAd(index);
        PrintStatus("returning Because _bannerViews[index] " + oldView + "is not null");
    }
    const _bannerAd& unit = _BannerAdUnit[i];
    auto view = std::make_shared<sdk::gma::BannerView>(_BannerAdId[i], unit._AdSize(), unit._AdPosition);
    // Stored before the handlers are attached and the load starts, since current() compares the
    // slot with this very view and would otherwise reject its events.
    _bannerViews[i] = view;

    // Handlers hold the manager by handle and the view weakly: an event of a view that has been
    // replaced, or of a manager that is gone, changes nothing.
    engine::Ref<AdmobManager> self(this);
    std::weak_ptr<sdk::gma::BannerView> weak = view;
    // Example: slot 0 held view A and now holds B. A late event of A either finds the weak pointer
    // expired or locks A, which differs from B, and is dropped.
    auto current = [self, index, weak]() -> bool {
        auto held = weak.lock();
        return self && held && size_t(index) < self->_bannerViews.size() && self->_bannerViews[size_t(index)] == held;
    };
    // The showing flag, read when the ad arrives, decides what happens. If it is set, the shown
    // event follows the loaded event; if not, Hide_BannerAd hides the view and raises the closed
    // event.
    view->OnBannerAdLoaded += [self, index, current] {
        if (!current()) return;
        const size_t s = size_t(index);
        self->_bannerLoaded[s] = true;
        self->_bannerLoading[s] = false;
        if (self->adsController) RaiseAdEvent(self->adsController->BannerAdEvents.onBanner_Loaded, self->adsController->BannerAdEvents.OnBanner_Loaded);
        if (self->_bannerShowing[s]) {
            if (self->adsController) RaiseAdEvent(self->adsController->BannerAdEvents.onBanner_Shown, self->adsController->BannerAdEvents.OnBanner_Shown);
        } else {
            self->Hide_BannerAd(index);
            self->PrintStatus("OnBannerAdLoaded Called Hide Because _bannerShowing[index] == false");
        }
        self->PrintStatus("OnBannerAdLoaded at index Banner[" + std::to_string(index) + "]");
    };
    view->OnBannerAdLoadFailed += [self, index, current](sdk::gma::LoadAdError error) {
        if (!current()) return;
        const size_t s = size_t(index);
        self->_bannerLoaded[s] = false;
        self->_bannerShowing[s] = false;
        self->_bannerLoading[s] = false;
        self->PrintStatus("_bannerViews " + std::to_string(index) + " Banner ad failed to load with error: " + error.ToString());
        self->LogExtraErrors(error.ToString(), error.GetResponseInfo().ToString());
        if (self->adsController) RaiseAdEvent(self->adsController->BannerAdEvents.onBanner_FailedToLoad, self->adsController->BannerAdEvents.OnBanner_FailedToLoad);
    };
    view->OnAdPaid += [self, index, current](sdk::gma::AdValue value) {
        if (!current()) return;
        AdRevenue::ReportAdmobPaid(value, self->_BannerAdId[size_t(index)], "Banner", AdTypeCode::Banner);
    };
    view->OnAdImpressionRecorded += [self, index, current] {
        if (current()) self->PrintStatus("Banner[" + std::to_string(index) + "] view recorded an impression.");
    };
    view->OnAdClicked += [self, index, current] {
        if (current()) self->PrintStatus("Banner[" + std::to_string(index) + "] view was clicked.");
    };
    view->OnAdFullScreenContentOpened += [self, index, current] {
        if (current()) self->PrintStatus("Banner[" + std::to_string(index) + "] view full screen content opened.");
    };
    view->OnAdFullScreenContentClosed += [self, index, current, weak] {
        if (!current()) return;
        self->PrintStatus("Banner[" + std::to_string(index) + "] view full screen content closed.");
        auto held = weak.lock();
        // Both the unit's setting and the view itself must say collapsible before listeners hear
        // of the close; other banners just log it.
        if (self->_BannerAdUnit[size_t(index)].adSize == BannerAdSize::collapsible && held && held->IsCollapsible()) {
            if (self->adsController)
                RaiseAdEvent(self->adsController->BannerAdEvents.onBanner_FullScreenDisplayClosed,
                             self->adsController->BannerAdEvents.OnBanner_FullScreenDisplayClosed);
            self->PrintStatus("Banner is collapsible");
        }
    };

    sdk::gma::AdRequest request;
    // The extra has to be in the request before LoadAd takes it. A unit at TopLeft asks for "top",
    // one away from the three top positions for "bottom".
    if (unit.adSize == BannerAdSize::collapsible)
        request.extras["collapsible"] = CollapsibleExtra(unit._AdPosition);
    view->LoadAd(request);
}

void AdmobManager::Show_BannerAd(int index) {
    PrintStatus("Show_BannerAd [" + std::to_string(index) + "] Called");
    if (lowDeviceSpecs()) return;
    if (!ValidSlot(_bannerViews.size(), index, "Show_BannerAd")) return;
    const size_t i = size_t(index);
    if (_bannerShowing[i]) {
        PrintStatus("Already bannerShowing [" + std::to_string(index) + "] because _bannerShowing[" + std::to_string(index) +
                    "]==true");
        return;
    }
    // Set before the view is looked at, because the loaded handler reads this flag to tell a
    // wanted banner from a preload. For an empty slot the path is: flag true, CreateAndLoadBanner,
    // loaded event, shown event.
    _bannerShowing[i] = true;
    PrintStatus("_bannerLoaded[index] at index " + std::to_string(index) + " is " + TrueFalse(_bannerLoaded[i]));
    if (_bannerViews[i]) {
        _bannerViews[i]->Show();
        PrintStatus("Banner shown at index " + std::to_string(index));
    } else if (!_bannerLoaded[i]) {
        CreateAndLoadBanner(index);
        PrintStatus("Banner Not Loaded at index " + std::to_string(index) + " so loading to Show");
    }
}

void AdmobManager::Hide_BannerAd(int index) {
    PrintStatus("Hide_BannerAd [" + std::to_string(index) + "] Called");
    if (!ValidSlot(_bannerViews.size(), index, "Hide_BannerAd")) return;
    const size_t i = size_t(index);
    // Cleared even when the slot is empty. For a view still loading this withdraws the wish to
    // show it, so the loaded handler hides it again on arrival.
    _bannerShowing[i] = false;
    _bannerLoading[i] = false;
    if (!_bannerViews[i]) {
        PrintStatus("_bannerViews[" + std::to_string(index) + "] = null Cant call Hide Banner ");
        return;
    }
    _bannerViews[i]->Hide();
    PrintStatus("Banner Hidden at index " + std::to_string(index));
    if (adsController) RaiseAdEvent(adsController->BannerAdEvents.onBanner_Closed, adsController->BannerAdEvents.OnBanner_Closed);
}

// The flags are reset whether or not a view was held. Dropping _bannerShowingForAllADs too keeps
// ShowActiveBanners from taking a replacement view for one it should bring back. No closed event
// is raised here.
void AdmobManager::Destroy_BannerAd(int index) {
    PrintStatus("Destroy_BannerAd [" + std::to_string(index) + "] Called");
    if (!ValidSlot(_bannerViews.size(), index, "Destroy_BannerAd")) return;
    const size_t i = size_t(index);
    if (_bannerViews[i]) {
        _bannerViews[i]->Destroy();
        _bannerViews[i].reset();
        PrintStatus("Destroying Banner at " + std::to_string(index));
    }
    _bannerLoaded[i] = false;
    _bannerLoading[i] = false;
    _bannerShowing[i] = false;
    _bannerShowingForAllADs[i] = false;
}

// Differs from Hide_BannerAd in leaving a mark, _bannerShowingForAllADs, by which
// ShowActiveBanners finds the banner again. The slot is used unchecked: the caller must know that
// index is valid and its view is not null.
void AdmobManager::HideBannerForFullScreenAd(int index) {
    const size_t i = size_t(index);
    _bannerViews[i]->Hide();
    _bannerShowing[i] = false;
    _bannerLoading[i] = false;
    _bannerShowingForAllADs[i] = true;
    if (adsController) RaiseAdEvent(adsController->BannerAdEvents.onBanner_Closed, adsController->BannerAdEvents.OnBanner_Closed);
}

void AdmobManager::HideActiveBanners() {
    if (adsController) adsController->SetBlackBannerBackground(true);
    PrintStatus("HideActiveBanners Called");
    // Hiding all wins over the top-only option, which applies just while an app-open ad is
    // showing. With neither in force the banners stay up, though the black background is already
    // set.
    const bool all = Advanced.HideAllBannersWhenFullScreenAdShown;
    const bool topOnly = !all && Advanced.OnlyHideTopBannersWhenAppOpenShown && AdsController::showingAppOpen;
    if (!all && !topOnly) return;
    for (size_t i = 0; i < _bannerViews.size(); ++i) {
        // Banners that were not showing get no mark and so stay hidden afterwards. With topOnly
        // and three views, top showing, bottom showing and top hidden, the first alone is hidden
        // and marked.
        if (!_bannerViews[i] || !_bannerShowing[i]) continue;
        if (topOnly && !IsTopPosition(_BannerAdUnit[i]._AdPosition)) continue;
        HideBannerForFullScreenAd(int(i));
    }
}

void AdmobManager::ShowActiveBanners() {
    PrintStatus("ShowActiveBanners Called");
    if (adsController) adsController->SetBlackBannerBackground(false);
    // Goes by the marks and not by the options, so changing an option during the ad cannot leave a
    // banner hidden. Each mark is cleared once used.
    for (size_t i = 0; i < _bannerViews.size(); ++i) {
        if (!_bannerViews[i] || !_bannerShowingForAllADs[i]) continue;
        _bannerViews[i]->Show();
        _bannerShowing[i] = true;
        _bannerShowingForAllADs[i] = false;
    }
}
