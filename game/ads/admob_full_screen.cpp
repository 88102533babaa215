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
    // With A to D held, retiring E destroys A and leaves B to E. The list takes the base ad type,
    // so ads of different formats can share these four places.
    while (retiredAds_.size() > 4) {
        retiredAds_.front()->Destroy();
        retiredAds_.erase(retiredAds_.begin());
    }
}

// Marks the ad going up and stores how to end it should its close go unreported. A new mark
// replaces the old one, and the serial grows before it is stored: after 7 comes a mark numbered 8,
// so successive marks can be told apart.
void AdmobManager::MarkOnScreen(std::function<void()> closeLost) {
    onScreen_ = OnScreen{++showSerial_, std::move(closeLost)};
}

// This destroys the stored callback too. The callback itself leads here through the end step and
// EndHeld, so whoever runs it has to move or copy it out of onScreen_ first.
void AdmobManager::ClearOnScreen() { onScreen_.reset(); }

// ---- The steps every format shares -------------------------------------------------------------

bool AdmobManager::LoadAllowed(bool removed, std::string_view removedLine) const {
    // The caller chooses which removal counts: interstitials pass _adsRemoved and both rewarded
    // formats _adsRemovedAll, so _adsRemoved alone does not stop rewarded loads. Low specs are
    // tested first and end the check, so a refusal logs one line.
    if (lowDeviceSpecs()) {
        PrintStatus(kLowMemoryLoad);
        return false;
    }
    if (removed) {
        PrintStatus(removedLine);
        return false;
    }
    return true;
}

void AdmobManager::LoadFailed(const sdk::gma::LoadAdError* error, const std::string& line,
                              void (*raiseFailedToLoad)(AdsController&)) {
    PrintStatus(line);
    // A null error means the load ended with neither an ad nor an error; that is logged but raises
    // no failed-to-load event.
    if (!error) return;
    LogExtraErrors(error->ToString(), error->GetResponseInfo().ToString());
    if (adsController) raiseFailedToLoad(*adsController);
}

// Turns a format's own parts into the pair of callbacks that the slots' Load takes: the first
// hands a loaded ad to the format's member function, the second builds the failure line and passes
// it to LoadFailed. failureLine is called even when error is null, so each format's version must
// handle that.
template <class Ad>
typename HeldAdSlots<Ad>::LoadSteps AdmobManager::Steps(void (AdmobManager::*loaded)(int, const std::shared_ptr<Ad>&),
                                                         std::string (*failureLine)(int, const sdk::gma::LoadAdError*),
                                                         void (*raiseFailedToLoad)(AdsController&)) {
    engine::Ref<AdmobManager> self(this);
    return {[self, loaded](int index, const std::shared_ptr<Ad>& ad) { ((*self).*loaded)(index, ad); },
            [self, failureLine, raiseFailedToLoad](int index, const sdk::gma::LoadAdError* error) {
                self->LoadFailed(error, failureLine(index, error), raiseFailedToLoad);
            }};
}

// Sends both endings of a show to one end step: a close passes a null error, a failure to open
// passes the error. The outcome is captured with the ad, so a late event still speaks of its own
// show and not of whatever the slot holds by then.
void AdmobManager::AttachEndHandlers(sdk::gma::FullScreenAd& ad, int index, const std::shared_ptr<ShowOutcome>& outcome,
                                     const std::string& id, EndedStep ended, const char* paidFormat, int typeCode) {
    engine::Ref<AdmobManager> self(this);
    ad.OnAdFullScreenContentClosed += [self, index, outcome, ended] {
        if (self) ((*self).*ended)(index, outcome, nullptr);
    };
    ad.OnAdFullScreenContentFailed += [self, index, outcome, ended](sdk::gma::AdError error) {
        // error is a parameter of this handler, so the pointer is good for the length of the call
        // and the end step must not keep it.
        if (self) ((*self).*ended)(index, outcome, &error);
    };
    ad.OnAdPaid += [self, id, paidFormat, typeCode](sdk::gma::AdValue value) {
        if (self) AdRevenue::ReportAdmobPaid(value, id, paidFormat, typeCode);
    };
}

void AdmobManager::AttachStatusLines(sdk::gma::FullScreenAd& ad, std::string impressionLine, std::string clickLine) {
    engine::Ref<AdmobManager> self(this);
    ad.OnAdImpressionRecorded += [self, impressionLine] {
        if (self) self->PrintStatus(impressionLine);
    };
    ad.OnAdClicked += [self, clickLine] {
        if (self) self->PrintStatus(clickLine);
    };
}

// The order matters. The outcome is fetched and the ad marked before Show, so a failure reported
// from within Show finds the mark and clears it; marking afterwards would leave a mark for an ad
// already over. The stored callback calls the same end step with a null error, so a lost close
// counts as an ordinary close.
template <class Ad>
void AdmobManager::ShowHeld(HeldAdSlots<Ad>& slots, int index, EndedStep ended, AdCallback reward, AdCallback failed) {
    AdsController::FullScreenAd_Shown.Invoke();
    engine::Ref<AdmobManager> self(this);
    auto outcome = slots.outcome(index);
    MarkOnScreen([self, index, outcome, ended] {
        if (self) ((*self).*ended)(index, outcome, nullptr);
    });
    slots.Show(index, std::move(reward), std::move(failed));
}

// A bad index reports failure and stops, a ready ad is shown, and otherwise failure is reported
// and a new load begins. That load serves a later request: the callbacks are not handed to it, and
// nothing here shows the ad when it arrives.
template <class Ad>
void AdmobManager::ShowFullScreen(HeldAdSlots<Ad>& slots, int index, const ShowLines& lines, AdCallback reward,
                                  AdCallback failed) {
    if (!ValidSlot(slots.size(), index, lines.operation)) {
        Invoke(failed);
        return;
    }
    if (slots.CanShow(index)) {
        if (adsController) adsController->_appOpenCooldownActive = true;
        // The callbacks are moved away here, so this branch must return before the Invoke(failed)
        // below.
        ShowHeld(slots, index, lines.ended, std::move(reward), std::move(failed));
        PrintStatus(lines.showing + std::to_string(index));
        return;
    }
    // The player asked for an ad and none can be shown: a rewarded format says so at once.
    Invoke(failed);
    DropUnshowable(slots, index);
    (this->*lines.load)(index);
    PrintStatus(lines.notReady(index));
}

// The gate of each end step: on false the caller must do nothing more, or the ad would be retired
// and reloaded twice. A repeated event stops at the ended flag, before it can clear the mark of an
// ad shown since.
template <class Ad>
bool AdmobManager::EndHeld(HeldAdSlots<Ad>& slots, int index, const std::shared_ptr<ShowOutcome>& outcome) {
    // A close reported twice, or after the lost-close watch ended the ad, is handled once.
    if (outcome->ended) return false;
    ClearOnScreen();
    return slots.End(index, outcome);
}

// The app-open format uses them too (admob_app_open.cpp).
template HeldAdSlots<sdk::gma::AppOpenAd>::LoadSteps AdmobManager::Steps(
    void (AdmobManager::*)(int, const std::shared_ptr<sdk::gma::AppOpenAd>&),
    std::string (*)(int, const sdk::gma::LoadAdError*), void (*)(AdsController&));
// The template bodies are in this .cpp, so another source file can link to them just for types
// instantiated here. Without these lines the app-open format would be left with unresolved
// symbols.
template void AdmobManager::ShowHeld(HeldAdSlots<sdk::gma::AppOpenAd>&, int, EndedStep, AdCallback, AdCallback);
template bool AdmobManager::EndHeld(HeldAdSlots<sdk::gma::AppOpenAd>&, int, const std::shared_ptr<ShowOutcome>&);

// ---- Interstitial ------------------------------------------------------------------------------

void AdmobManager::RequestAndLoadInterstitialAd(int index) {
    if (!LoadAllowed(_adsRemoved, "Ads Removed Through RemoveAds Function")) return;
    PrintStatus("RequestAndLoadInterstitialAd index " + std::to_string(index) + " Called. ");
    // Must come before the load, because AttachInterstitialHandlers later reads InterstitialAdId
    // at this index without a check.
    if (!ValidSlot(interstitialSlots_.size(), index, "RequestAndLoadInterstitialAd")) return;
    const auto steps = Steps(
        &AdmobManager::AttachInterstitialHandlers,
        [](int at, const sdk::gma::LoadAdError* error) -> std::string {
            if (!error) return "Unexpected error: Interstitial ad  " + std::to_string(at) + " load event fired with null ad and null error.";
            return "Interstitial ad " + std::to_string(at) + " failed to load an ad with error : " + error->ToString();
        },
        [](AdsController& c) {
            RaiseAdEvent(c.InterstitialAdEvents.onInterstitial_FailedToLoad, c.InterstitialAdEvents.OnInterstitial_FailedToLoad);
        });
    if (!interstitialSlots_.Load(index, true, steps)) {
        PrintStatus("_Already Loading Interstitial");
        return;
    }
    PrintStatus("Interstitial ad index " + std::to_string(index) + " full screen is Loaded. ");
}

void AdmobManager::AttachInterstitialHandlers(int index, const std::shared_ptr<sdk::gma::InterstitialAd>& ad) {
    engine::Ref<AdmobManager> self(this);
    // The shown event waits for the SDK's word that the ad opened; a failure to open goes to
    // InterstitialEnded instead.
    ad->OnAdFullScreenContentOpened += [self, index] {
        if (!self) return;
        if (self->adsController)
            RaiseAdEvent(self->adsController->InterstitialAdEvents.onInterstitial_Shown,
                         self->adsController->InterstitialAdEvents.OnInterstitial_Shown);
        self->PrintStatus("Interstitial ad " + std::to_string(index) + " full screen content Opened. ");
    };
    AttachEndHandlers(*ad, index, interstitialSlots_.outcome(index), InterstitialAdId[size_t(index)],
                      &AdmobManager::InterstitialEnded, "Interstitial Ad", AdTypeCode::Interstitial);
    AttachStatusLines(*ad, "Interstitial[" + std::to_string(index) + "] ad recorded an impression.",
                      "Interstitial[" + std::to_string(index) + "] ad was clicked.");
}

// The old ad is retired before the reload, and the reload is requested before listeners are told
// of the ending. A failure to open goes through the same cleanup and cooldowns as a close, then
// raises failed-to-show in place of closed; OnInterstitialClosedAction is left for closes alone.
void AdmobManager::InterstitialEnded(int index, const std::shared_ptr<ShowOutcome>& outcome, const sdk::gma::AdError* error) {
    if (!EndHeld(interstitialSlots_, index, outcome)) return;
    RetireHeld(interstitialSlots_, index);
    RequestAndLoadInterstitialAd(index);
    AdsController::CloseFullScreenAd(adsController);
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
    // Built once and shared by later calls, which works because it holds no index: the lambda
    // receives it as an argument.
    static const ShowLines lines{"ShowInterstitialAd", &AdmobManager::InterstitialEnded, &AdmobManager::RequestAndLoadInterstitialAd,
                                 "Showing Interstitial Ad index ", [](int at) {
        return "Interstitial ad at index " + std::to_string(at) + " is not ready yet so Loading it";
    }};
    ShowFullScreen(interstitialSlots_, index, lines);
}

// No replacement is requested here; the slot waits for the next load or show request.
void AdmobManager::DestroyInterstitialAd(int index) {
    if (!ValidSlot(interstitialSlots_.size(), index, "DestroyInterstitialAd")) return;
    interstitialSlots_.Destroy(index);
}

// ---- Rewarded ----------------------------------------------------------------------------------

void AdmobManager::RequestAndLoadRewardedAd(int index) {
    if (!LoadAllowed(_adsRemovedAll, "Ads Removed Through RemoveAds_All Function")) return;
    if (!ValidSlot(rewardedSlots_.size(), index, "RequestAndLoadRewardedAd")) return;
    const auto steps = Steps(
        &AdmobManager::AttachRewardedHandlers,
        [](int, const sdk::gma::LoadAdError* error) -> std::string {
            if (!error) return "Unexpected error: Rewarded load event fired with null ad and null error.";
            return "Rewarded ad failed to load an ad with error : " + error->ToString();
        },
        [](AdsController& c) { RaiseAdEvent(c.RewardedAdEvents.onRewarded_FailedToLoad, c.RewardedAdEvents.OnRewarded_FailedToLoad); });
    if (!rewardedSlots_.Load(index, true, steps)) PrintStatus("_RewardedAdUnit Already Loading");
}

void AdmobManager::AttachRewardedHandlers(int index, const std::shared_ptr<sdk::gma::RewardedAd>& ad) {
    engine::Ref<AdmobManager> self(this);
    // Rewarded ads log their opening and raise no shown event, unlike the two other formats here.
    ad->OnAdFullScreenContentOpened += [self] {
        if (self) self->PrintStatus("Rewarded ad full screen content Opened.");
    };
    AttachEndHandlers(*ad, index, rewardedSlots_.outcome(index), RewardedAdId[size_t(index)], &AdmobManager::RewardedEnded,
                      "Rewarded Ad", AdTypeCode::Rewarded);
    AttachStatusLines(*ad, "_rewardedAd[" + std::to_string(index) + "] recorded an impression.",
                      "_rewardedAd[" + std::to_string(index) + "] ad was clicked.");
}

// The new ad is requested before the error is looked at, so a show that failed to open also gets
// its replacement. A close calls neither of the player's callbacks: the reward callback went to
// the slot's Show and can still arrive after this step, which is why the ad is retired and not
// destroyed.
void AdmobManager::RewardedEnded(int index, const std::shared_ptr<ShowOutcome>& outcome, const sdk::gma::AdError* error) {
    if (!EndHeld(rewardedSlots_, index, outcome)) return;
    RetireHeld(rewardedSlots_, index);
    RequestAndLoadRewardedAd(index);
    AdsController::CloseFullScreenAd(adsController);
    StartAppOpenCooldown();
    if (error) {
        PrintStatus("Rewarded ad failed to open full screen content with error : " + error->ToString());
        // The player asked for an ad and none could be shown: say so, as for an ad that was not ready.
        if (!outcome->rewarded) Invoke(outcome->failed);
        return;
    }
    PrintStatus("Rewarded ad full screen content Closed.");
}

void AdmobManager::ShowRewardedAd(int index, AdCallback _reward, AdCallback _failed) {
    if (lowDeviceSpecs()) {
        PrintStatus(kLowMemoryLoad);
        return;
    }
    static const ShowLines lines{"ShowRewardedAd", &AdmobManager::RewardedEnded, &AdmobManager::RequestAndLoadRewardedAd,
                                 "Showing Rewarded Ad index ", [](int at) {
        return "Rewarded ad at index " + std::to_string(at) + " is not ready yet so Loading it";
    }};
    ShowFullScreen(rewardedSlots_, index, lines, std::move(_reward), std::move(_failed));
}

void AdmobManager::DestroyRewardedAd(int index) {
    if (!ValidSlot(rewardedSlots_.size(), index, "DestroyRewardedAd")) return;
    rewardedSlots_.Destroy(index);
}

// ---- Rewarded interstitial ---------------------------------------------------------------------

void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int index) {
    if (!LoadAllowed(_adsRemovedAll, "Ads Removed Through RemoveAds_All Function")) return;
    if (!ValidSlot(rewardedInterstitialSlots_.size(), index, "RequestAndLoadRewarded_InterstitalAd")) return;
    // Tested before the log line below, so a repeated request neither claims to destroy the held
    // ad nor reaches Load.
    if (isLoadingRewardedInterstitialAd[size_t(index)]) {
        PrintStatus("_RewardedInterstitalAdUnit is loading");
        return;
    }
    if (rewardedInterstitialSlots_.Holds(index)) PrintStatus("Destroying rewardedInterstitial Ad at " + std::to_string(index));
    rewardedInterstitialSlots_.Load(
        index, true,
        Steps(
            &AdmobManager::RewardedInterstitialLoaded,
            [](int, const sdk::gma::LoadAdError* error) -> std::string {
                if (!error) return "RewardedInterstital ad failed to load.";
                // GetMessage gives the status line the message alone; the error's full text still
                // goes out through LogExtraErrors when those logs are on.
                return "RewardedInterstital ad failed to load with error: " + error->GetMessage();
            },
            [](AdsController& c) {
                RaiseAdEvent(c.RewardedInterstitialAdEvents.onRewardedInterstitial_FailedToLoad,
                             c.RewardedInterstitialAdEvents.OnRewardedInterstitial_FailedToLoad);
            }));
}

// Unlike the other two formats, this one also announces the load. The event is raised last, so a
// listener that shows the ad at once finds the open, close, failure and payment handlers in place.
void AdmobManager::RewardedInterstitialLoaded(int index, const std::shared_ptr<sdk::gma::RewardedInterstitialAd>& ad) {
    engine::Ref<AdmobManager> self(this);
    ad->OnAdFullScreenContentOpened += [self] {
        if (!self) return;
        if (self->adsController)
            RaiseAdEvent(self->adsController->RewardedInterstitialAdEvents.onRewardedInterstitial_Shown,
                         self->adsController->RewardedInterstitialAdEvents.OnRewardedInterstitial_Shown);
        self->PrintStatus("Rewarded interstitial ad full screen content Opened.");
    };
    // Payments carry the rewarded type code; the format text is what tells them from ordinary
    // rewarded ads.
    AttachEndHandlers(*ad, index, rewardedInterstitialSlots_.outcome(index), RewardedInterstitialAdId[size_t(index)],
                      &AdmobManager::RewardedInterstitialEnded, "RewardedInterstitial Ad", AdTypeCode::Rewarded);
    if (adsController)
        RaiseAdEvent(adsController->RewardedInterstitialAdEvents.onRewardedInterstitial_Loaded,
                     adsController->RewardedInterstitialAdEvents.OnRewardedInterstitial_Loaded);
}

// Ends much like RewardedEnded, but the app-open cooldown starts ahead of the reload and of
// CloseFullScreenAd, and listeners get a failed-to-show or closed event.
void AdmobManager::RewardedInterstitialEnded(int index, const std::shared_ptr<ShowOutcome>& outcome,
                                             const sdk::gma::AdError* error) {
    if (!EndHeld(rewardedInterstitialSlots_, index, outcome)) return;
    StartAppOpenCooldown();
    RetireHeld(rewardedInterstitialSlots_, index);
    RequestAndLoadRewarded_InterstitalAd(index);
    AdsController::CloseFullScreenAd(adsController);
    if (error) {
        if (adsController)
            RaiseAdEvent(adsController->RewardedInterstitialAdEvents.onRewardedInterstitial_FailedToShow,
                         adsController->RewardedInterstitialAdEvents.OnRewardedInterstitial_FailedToShow);
        PrintStatus("Rewarded interstitial ad failed to open full screen content with error : " + error->ToString());
        // The rewarded flag keeps a player who has had the reward from being told of a failure
        // too. It is read from the outcome passed in, since the slot may by now be loading its
        // next ad.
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
    // The load step named here has its own loading check, so asking again while a load runs does
    // not start a second one.
    static const ShowLines lines{"ShowRewardedInterstitalAd", &AdmobManager::RewardedInterstitialEnded,
                                 &AdmobManager::RequestAndLoadRewarded_InterstitalAd, "Showing Rewarded Interstitial Ad index ",
                                 [](int at) {
        return "Rewarded Interstitial ad at index" + std::to_string(at) + " is not ready yet so Loading it";
    }};
    ShowFullScreen(rewardedInterstitialSlots_, index, lines, std::move(_reward), std::move(_failed));
}

// The index is checked before the slots are touched, and no new ad is requested.
void AdmobManager::DestroyRewarded_InterstitalAd(int index) {
    if (!ValidSlot(rewardedInterstitialSlots_.size(), index, "DestroyRewarded_InterstitalAd")) return;
    rewardedInterstitialSlots_.Destroy(index);
}
