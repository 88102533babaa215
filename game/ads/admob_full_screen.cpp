// AdMob interstitial, rewarded and rewarded-interstitial slots: loads, shows and their SDK events.
#include <memory>
#include <string>

#include "engine/log.h"
#include "game/ads/ad_revenue.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "sdk/gma/full_screen_ads.h"

namespace {

constexpr const char* kLowMemoryLoad = "lowDeviceSpecs == true so returning without destroy banner";

}  // namespace

void AdmobManager::LogExtraErrors(const std::string& errorText, const std::string& responseInfoText) const {
    if (!_ExtraErrorLogs) return;
    engine::Debug::Log("Load error string: " + errorText);
    engine::Debug::Log("Response info: " + responseInfoText);
}

void AdmobManager::RetireAd(std::shared_ptr<sdk::gma::FullScreenAd> ad) {
    // A closed ad is kept (not destroyed) for a while: some devices deliver the reward just after
    // the close, and a destroyed ad never delivers it. The oldest ones go.
    if (!ad) return;
    retiredAds_.push_back(std::move(ad));
    while (retiredAds_.size() > 4) {
        retiredAds_.front()->Destroy();
        retiredAds_.erase(retiredAds_.begin());
    }
}

void AdmobManager::MarkOnScreen(std::function<void()> closeLost) {
    onScreen_ = OnScreen{++showSerial_, std::move(closeLost)};
}

void AdmobManager::ClearOnScreen() { onScreen_.reset(); }

// ---- Interstitial ------------------------------------------------------------------------------

void AdmobManager::RequestAndLoadInterstitialAd(int index) {
    if (lowDeviceSpecs()) {
        PrintStatus(kLowMemoryLoad);
        return;
    }
    if (_adsRemoved) {
        PrintStatus("Ads Removed Through RemoveAds Function");
        return;
    }
    PrintStatus("RequestAndLoadInterstitialAd index " + std::to_string(index) + " Called. ");
    if (!ValidSlot(_interstitialAd.size(), index, "RequestAndLoadInterstitialAd")) return;
    const size_t i = size_t(index);
    if (isLoadingInterstitialAd[i]) {
        PrintStatus("_Already Loading Interstitial");
        return;
    }
    isLoadingInterstitialAd[i] = true;
    DestroyInterstitialAd(index);
    engine::Ref<AdmobManager> self(this);
    sdk::gma::InterstitialAd::Load(InterstitialAdId[i], sdk::gma::AdRequest{},
                                   [self, index](std::shared_ptr<sdk::gma::InterstitialAd> ad, std::optional<sdk::gma::LoadAdError> error) {
        if (!self) {
            if (ad) ad->Destroy();  // nobody is left to show it
            return;
        }
        const size_t s = size_t(index);
        if (ad) {
            if (self->_interstitialAd[s] == ad) return;  // the same answer delivered twice
            if (self->_interstitialAd[s]) self->_interstitialAd[s]->Destroy();
            self->_interstitialAd[s] = ad;
            self->AttachInterstitialHandlers(index, ad);
            return;
        }
        self->isLoadingInterstitialAd[s] = false;
        if (error) {
            self->PrintStatus("Interstitial ad " + std::to_string(index) + " failed to load an ad with error : " + error->ToString());
            self->LogExtraErrors(error->ToString(), error->GetResponseInfo().ToString());
            if (self->adsController)
                RaiseAdEvent(self->adsController->InterstitialAdEvents.onInterstitial_FailedToLoad,
                             self->adsController->InterstitialAdEvents.OnInterstitial_FailedToLoad);
        } else {
            self->PrintStatus("Unexpected error: Interstitial ad  " + std::to_string(index) +
                              " load event fired with null ad and null error.");
        }
    });
    PrintStatus("Interstitial ad index " + std::to_string(index) + " full screen is Loaded. ");
}

void AdmobManager::AttachInterstitialHandlers(int index, const std::shared_ptr<sdk::gma::InterstitialAd>& ad) {
    engine::Ref<AdmobManager> self(this);
    auto outcome = std::make_shared<ShowOutcome>();
    interstitialOutcome_[size_t(index)] = outcome;
    ad->OnAdFullScreenContentOpened += [self, index] {
        if (!self) return;
        if (self->adsController)
            RaiseAdEvent(self->adsController->InterstitialAdEvents.onInterstitial_Shown,
                         self->adsController->InterstitialAdEvents.OnInterstitial_Shown);
        self->PrintStatus("Interstitial ad " + std::to_string(index) + " full screen content Opened. ");
    };
    ad->OnAdFullScreenContentClosed += [self, index, outcome] {
        if (self) self->InterstitialEnded(index, outcome, nullptr);
    };
    ad->OnAdFullScreenContentFailed += [self, index, outcome](sdk::gma::AdError error) {
        if (self) self->InterstitialEnded(index, outcome, &error);
    };
    ad->OnAdPaid += [self, index](sdk::gma::AdValue value) {
        if (self) AdRevenue::ReportAdmobPaid(value, self->InterstitialAdId[size_t(index)], "Interstitial Ad", AdTypeCode::Interstitial);
    };
    ad->OnAdImpressionRecorded += [self, index] {
        if (self) self->PrintStatus("Interstitial[" + std::to_string(index) + "] ad recorded an impression.");
    };
    ad->OnAdClicked += [self, index] {
        if (self) self->PrintStatus("Interstitial[" + std::to_string(index) + "] ad was clicked.");
    };
}

void AdmobManager::InterstitialEnded(int index, const std::shared_ptr<ShowOutcome>& outcome, const sdk::gma::AdError* error) {
    if (outcome->ended) return;  // a close reported twice, or after the lost-close watch ended it
    outcome->ended = true;
    ClearOnScreen();
    const size_t i = size_t(index);
    isLoadingInterstitialAd[i] = false;
    RetireAd(std::move(_interstitialAd[i]));
    _interstitialAd[i].reset();
    RequestAndLoadInterstitialAd(index);
    AdsController::FullScreenAd_Closed.Invoke();
    if (adsController && adsController->_LoadingAdStuff.ShowBackground) adsController->SetBlackBannerBackground(false);
    StartInterstitialCoolDown();
    StartAppOpenCooldown();
    if (error) {
        if (adsController)
            RaiseAdEvent(adsController->InterstitialAdEvents.onInterstitial_FailedToShow,
                         adsController->InterstitialAdEvents.OnInterstitial_FailedToShow);
        PrintStatus("Interstitial ad " + std::to_string(index) + " failed to open full screen content with error : " +
                    error->ToString());
        return;
    }
    if (adsController)
        RaiseAdEvent(adsController->InterstitialAdEvents.onInterstitial_Closed, adsController->InterstitialAdEvents.OnInterstitial_Closed);
    AdsController::OnInterstitialClosedAction.Invoke();
    PrintStatus("Interstitial ad " + std::to_string(index) + " full screen content Closed. ");
}

void AdmobManager::ShowInterstitialAd(int index) {
    if (lowDeviceSpecs()) {
        PrintStatus("lowDeviceSpecs == true so returning");
        return;
    }
    if (!ValidSlot(_interstitialAd.size(), index, "ShowInterstitialAd")) return;
    const size_t i = size_t(index);
    if (_interstitialAd[i] && _interstitialAd[i]->CanShowAd()) {
        if (adsController) adsController->_appOpenCooldownActive = true;
        AdsController::FullScreenAd_Shown.Invoke();
        engine::Ref<AdmobManager> self(this);
        auto outcome = interstitialOutcome_[i];
        MarkOnScreen([self, index, outcome] {
            if (self) self->InterstitialEnded(index, outcome, nullptr);
        });
        _interstitialAd[i]->Show();
        PrintStatus("Showing Interstitial Ad index " + std::to_string(index));
        return;
    }
    DropUnshowable(index, _interstitialAd, isLoadingInterstitialAd);
    RequestAndLoadInterstitialAd(index);
    PrintStatus("Interstitial ad at index " + std::to_string(index) + " is not ready yet so Loading it");
}

void AdmobManager::DestroyInterstitialAd(int index) {
    if (!ValidSlot(_interstitialAd.size(), index, "DestroyInterstitialAd")) return;
    if (auto& ad = _interstitialAd[size_t(index)]) {
        ad->Destroy();
        ad.reset();
    }
}

// ---- Rewarded ----------------------------------------------------------------------------------

void AdmobManager::RequestAndLoadRewardedAd(int index) {
    if (lowDeviceSpecs()) {
        PrintStatus(kLowMemoryLoad);
        return;
    }
    if (_adsRemovedAll) {
        PrintStatus("Ads Removed Through RemoveAds_All Function");
        return;
    }
    if (!ValidSlot(_rewardedAd.size(), index, "RequestAndLoadRewardedAd")) return;
    const size_t i = size_t(index);
    if (isLoadingRewardedAd[i]) {
        PrintStatus("_RewardedAdUnit Already Loading");
        return;
    }
    isLoadingRewardedAd[i] = true;
    DestroyRewardedAd(index);
    engine::Ref<AdmobManager> self(this);
    sdk::gma::RewardedAd::Load(RewardedAdId[i], sdk::gma::AdRequest{},
                               [self, index](std::shared_ptr<sdk::gma::RewardedAd> ad, std::optional<sdk::gma::LoadAdError> error) {
        if (!self) {
            if (ad) ad->Destroy();
            return;
        }
        const size_t s = size_t(index);
        if (ad) {
            if (self->_rewardedAd[s] == ad) return;
            if (self->_rewardedAd[s]) self->_rewardedAd[s]->Destroy();
            self->_rewardedAd[s] = ad;
            self->AttachRewardedHandlers(index, ad);
            return;
        }
        self->isLoadingRewardedAd[s] = false;
        if (error) {
            self->PrintStatus("Rewarded ad failed to load an ad with error : " + error->ToString());
            self->LogExtraErrors(error->ToString(), error->GetResponseInfo().ToString());
            if (self->adsController)
                RaiseAdEvent(self->adsController->RewardedAdEvents.onRewarded_FailedToLoad,
                             self->adsController->RewardedAdEvents.OnRewarded_FailedToLoad);
        } else {
            self->PrintStatus("Unexpected error: Rewarded load event fired with null ad and null error.");
        }
    });
}

void AdmobManager::AttachRewardedHandlers(int index, const std::shared_ptr<sdk::gma::RewardedAd>& ad) {
    engine::Ref<AdmobManager> self(this);
    auto outcome = std::make_shared<ShowOutcome>();
    rewardedOutcome_[size_t(index)] = outcome;
    ad->OnAdFullScreenContentOpened += [self] {
        if (self) self->PrintStatus("Rewarded ad full screen content Opened.");
    };
    ad->OnAdFullScreenContentClosed += [self, index, outcome] {
        if (self) self->RewardedEnded(index, outcome, nullptr);
    };
    ad->OnAdFullScreenContentFailed += [self, index, outcome](sdk::gma::AdError error) {
        if (self) self->RewardedEnded(index, outcome, &error);
    };
    ad->OnAdPaid += [self, index](sdk::gma::AdValue value) {
        if (self) AdRevenue::ReportAdmobPaid(value, self->RewardedAdId[size_t(index)], "Rewarded Ad", AdTypeCode::Rewarded);
    };
    ad->OnAdImpressionRecorded += [self, index] {
        if (self) self->PrintStatus("_rewardedAd[" + std::to_string(index) + "] recorded an impression.");
    };
    ad->OnAdClicked += [self, index] {
        if (self) self->PrintStatus("_rewardedAd[" + std::to_string(index) + "] ad was clicked.");
    };
}

void AdmobManager::RewardedEnded(int index, const std::shared_ptr<ShowOutcome>& outcome, const sdk::gma::AdError* error) {
    if (outcome->ended) return;
    outcome->ended = true;
    ClearOnScreen();
    const size_t i = size_t(index);
    isLoadingRewardedAd[i] = false;
    RetireAd(std::move(_rewardedAd[i]));
    _rewardedAd[i].reset();
    RequestAndLoadRewardedAd(index);
    AdsController::FullScreenAd_Closed.Invoke();
    if (adsController && adsController->_LoadingAdStuff.ShowBackground) adsController->SetBlackBannerBackground(false);
    StartAppOpenCooldown();
    if (error) {
        PrintStatus("Rewarded ad failed to open full screen content with error : " + error->ToString());
        // The player asked for an ad and none could be shown: say so, as for an ad that was not ready.
        if (!outcome->rewarded) Invoke(outcome->failed);
        return;
    }
    PrintStatus("Rewarded ad full screen content Closed.");
}

// The reward callback handed to the SDK: pays at most once per shown ad, also when the SDK reports
// the reward twice, and only while the manager is there.
std::function<void(sdk::gma::Reward)> AdmobManager::RewardOnce(const std::shared_ptr<ShowOutcome>& outcome) {
    engine::Ref<AdmobManager> self(this);
    return [self, outcome](sdk::gma::Reward) {
        if (!self || outcome->rewarded) return;
        outcome->rewarded = true;
        Invoke(outcome->reward);
    };
}

void AdmobManager::ShowRewardedAd(int index, AdCallback _reward, AdCallback _failed) {
    if (lowDeviceSpecs()) {
        PrintStatus(kLowMemoryLoad);
        return;
    }
    if (!ValidSlot(_rewardedAd.size(), index, "ShowRewardedAd")) {
        Invoke(_failed);
        return;
    }
    const size_t i = size_t(index);
    if (_rewardedAd[i] && _rewardedAd[i]->CanShowAd()) {
        if (adsController) adsController->_appOpenCooldownActive = true;
        AdsController::FullScreenAd_Shown.Invoke();
        auto outcome = rewardedOutcome_[i];
        outcome->reward = std::move(_reward);
        outcome->failed = std::move(_failed);
        engine::Ref<AdmobManager> self(this);
        MarkOnScreen([self, index, outcome] {
            if (self) self->RewardedEnded(index, outcome, nullptr);
        });
        _rewardedAd[i]->Show(RewardOnce(outcome));
        PrintStatus("Showing Rewarded Ad index " + std::to_string(index));
        return;
    }
    Invoke(_failed);
    DropUnshowable(index, _rewardedAd, isLoadingRewardedAd);
    RequestAndLoadRewardedAd(index);
    PrintStatus("Rewarded ad at index " + std::to_string(index) + " is not ready yet so Loading it");
}

void AdmobManager::DestroyRewardedAd(int index) {
    if (!ValidSlot(_rewardedAd.size(), index, "DestroyRewardedAd")) return;
    if (auto& ad = _rewardedAd[size_t(index)]) {
        ad->Destroy();
        ad.reset();
    }
}

// ---- Rewarded interstitial ---------------------------------------------------------------------

void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int index) {
    if (lowDeviceSpecs()) {
        PrintStatus(kLowMemoryLoad);
        return;
    }
    if (_adsRemovedAll) {
        PrintStatus("Ads Removed Through RemoveAds_All Function");
        return;
    }
    if (!ValidSlot(_rewardedInterstitialAd.size(), index, "RequestAndLoadRewarded_InterstitalAd")) return;
    const size_t i = size_t(index);
    if (isLoadingRewardedInterstitialAd[i]) {
        PrintStatus("_RewardedInterstitalAdUnit is loading");
        return;
    }
    isLoadingRewardedInterstitialAd[i] = true;
    if (_rewardedInterstitialAd[i]) PrintStatus("Destroying rewardedInterstitial Ad at " + std::to_string(index));
    DestroyRewarded_InterstitalAd(index);
    engine::Ref<AdmobManager> self(this);
    sdk::gma::RewardedInterstitialAd::Load(
        RewardedInterstitialAdId[i], sdk::gma::AdRequest{},
        [self, index](std::shared_ptr<sdk::gma::RewardedInterstitialAd> ad, std::optional<sdk::gma::LoadAdError> error) {
            if (!self) {
                if (ad) ad->Destroy();
                return;
            }
            const size_t s = size_t(index);
            if (ad) {
                if (self->_rewardedInterstitialAd[s] == ad) return;
                if (self->_rewardedInterstitialAd[s]) self->_rewardedInterstitialAd[s]->Destroy();
                self->_rewardedInterstitialAd[s] = ad;
                self->AttachRewardedInterstitialHandlers(index, ad);
                if (self->adsController)
                    RaiseAdEvent(self->adsController->RewardedInterstitialAdEvents.onRewardedInterstitial_Loaded,
                                 self->adsController->RewardedInterstitialAdEvents.OnRewardedInterstitial_Loaded);
                return;
            }
            self->isLoadingRewardedInterstitialAd[s] = false;
            if (error) {
                self->PrintStatus("RewardedInterstital ad failed to load with error: " + error->GetMessage());
                self->LogExtraErrors(error->ToString(), error->GetResponseInfo().ToString());
                if (self->adsController)
                    RaiseAdEvent(self->adsController->RewardedInterstitialAdEvents.onRewardedInterstitial_FailedToLoad,
                                 self->adsController->RewardedInterstitialAdEvents.OnRewardedInterstitial_FailedToLoad);
            } else {
                self->PrintStatus("RewardedInterstital ad failed to load.");
            }
        });
}

void AdmobManager::AttachRewardedInterstitialHandlers(int index, const std::shared_ptr<sdk::gma::RewardedInterstitialAd>& ad) {
    engine::Ref<AdmobManager> self(this);
    auto outcome = std::make_shared<ShowOutcome>();
    rewardedInterstitialOutcome_[size_t(index)] = outcome;
    ad->OnAdFullScreenContentOpened += [self] {
        if (!self) return;
        if (self->adsController)
            RaiseAdEvent(self->adsController->RewardedInterstitialAdEvents.onRewardedInterstitial_Shown,
                         self->adsController->RewardedInterstitialAdEvents.OnRewardedInterstitial_Shown);
        self->PrintStatus("Rewarded interstitial ad full screen content Opened.");
    };
    ad->OnAdFullScreenContentClosed += [self, index, outcome] {
        if (self) self->RewardedInterstitialEnded(index, outcome, nullptr);
    };
    ad->OnAdFullScreenContentFailed += [self, index, outcome](sdk::gma::AdError error) {
        if (self) self->RewardedInterstitialEnded(index, outcome, &error);
    };
    ad->OnAdPaid += [self, index](sdk::gma::AdValue value) {
        if (self)
            AdRevenue::ReportAdmobPaid(value, self->RewardedInterstitialAdId[size_t(index)], "RewardedInterstitial Ad",
                                       AdTypeCode::Rewarded);
    };
}

void AdmobManager::RewardedInterstitialEnded(int index, const std::shared_ptr<ShowOutcome>& outcome,
                                             const sdk::gma::AdError* error) {
    if (outcome->ended) return;
    outcome->ended = true;
    ClearOnScreen();
    const size_t i = size_t(index);
    isLoadingRewardedInterstitialAd[i] = false;
    StartAppOpenCooldown();
    RetireAd(std::move(_rewardedInterstitialAd[i]));
    _rewardedInterstitialAd[i].reset();
    RequestAndLoadRewarded_InterstitalAd(index);
    AdsController::FullScreenAd_Closed.Invoke();
    if (adsController && adsController->_LoadingAdStuff.ShowBackground) adsController->SetBlackBannerBackground(false);
    if (error) {
        if (adsController)
            RaiseAdEvent(adsController->RewardedInterstitialAdEvents.onRewardedInterstitial_FailedToShow,
                         adsController->RewardedInterstitialAdEvents.OnRewardedInterstitial_FailedToShow);
        PrintStatus("Rewarded interstitial ad failed to open full screen content with error : " + error->ToString());
        if (!outcome->rewarded) Invoke(outcome->failed);
        return;
    }
    if (adsController)
        RaiseAdEvent(adsController->RewardedInterstitialAdEvents.onRewardedInterstitial_Closed,
                     adsController->RewardedInterstitialAdEvents.OnRewardedInterstitial_Closed);
    PrintStatus("Rewarded interstitial ad full screen content closed.");
}

void AdmobManager::ShowRewardedInterstitalAd(int index, AdCallback _reward, AdCallback _failed) {
    if (lowDeviceSpecs()) {
        PrintStatus(kLowMemoryLoad);
        return;
    }
    if (_RewardedInterstitalAdUnit.empty()) {
        PrintStatus("_RewardedInterstitalAdUnit is Null");
        return;
    }
    if (!ValidSlot(_rewardedInterstitialAd.size(), index, "ShowRewardedInterstitalAd")) {
        Invoke(_failed);
        return;
    }
    const size_t i = size_t(index);
    if (_rewardedInterstitialAd[i] && _rewardedInterstitialAd[i]->CanShowAd()) {
        if (adsController) adsController->_appOpenCooldownActive = true;
        AdsController::FullScreenAd_Shown.Invoke();
        auto outcome = rewardedInterstitialOutcome_[i];
        outcome->reward = std::move(_reward);
        outcome->failed = std::move(_failed);
        engine::Ref<AdmobManager> self(this);
        MarkOnScreen([self, index, outcome] {
            if (self) self->RewardedInterstitialEnded(index, outcome, nullptr);
        });
        _rewardedInterstitialAd[i]->Show(RewardOnce(outcome));
        PrintStatus("Showing Rewarded Interstitial Ad index " + std::to_string(index));
        return;
    }
    Invoke(_failed);
    DropUnshowable(index, _rewardedInterstitialAd, isLoadingRewardedInterstitialAd);
    RequestAndLoadRewarded_InterstitalAd(index);
    PrintStatus("Rewarded Interstitial ad at index" + std::to_string(index) + " is not ready yet so Loading it");
}

void AdmobManager::DestroyRewarded_InterstitalAd(int index) {
    if (!ValidSlot(_rewardedInterstitialAd.size(), index, "DestroyRewarded_InterstitalAd")) return;
    if (auto& ad = _rewardedInterstitialAd[size_t(index)]) {
        ad->Destroy();
        ad.reset();
    }
}
