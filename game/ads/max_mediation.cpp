// The MAX mediation manager: start-up, banners and medium rectangles, cool-downs and operations.
#include "game/ads/max_mediation.h"

#include <cmath>
#include <string>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/process_state.h"
#include "game/ads/ad_revenue.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"

namespace {

// Brings up the MAX SDK, drives banner and medium-rectangle slots through create, load, show, hide
// and destroy, and times the interstitial and app-open cool-downs. Start resolves the unit ids and
// sizes the per-slot flags, then starts the SDK unless the device has too little memory; the SDK's
// ready callback creates and loads the slots. From then on the state sits in parallel vectors
// indexed by slot, and a show asked for before the load has arrived is remembered and carried out
// by the load callback. Notifications about full-screen ads hide the showing banners and later
// bring back the ones hidden for that reason. Handlers added to SDK events leave a remover behind,
// so that a disable can take them off.
std::string TrueFalse(bool value) { return value ? "True" : "False"; }

// Tests the configured position, not the one given to the SDK. That is enough for adaptive banners
// too, because bannerPosition maps all three top values to top centre.
bool IsTop(MaxMediation::_bannerPosition position) {
    using P = MaxMediation::_bannerPosition;
    return position == P::TopLeft || position == P::TopCenter || position == P::TopRight;
}

}  // namespace

sdk::max::AdViewPosition MaxMediation::_bannerAd::bannerPosition() const {
    using sdk::max::AdViewPosition;
    const int configured = int(AdPosition);
    // The number is handed over unchanged, so _bannerPosition and the SDK's enum must number their
    // positions alike.
    if (bannerSize != BannerSize::Adaptive) return AdViewPosition(configured);
    // The ranges follow the enum's numbering: an adaptive banner set to CenterRight (5) becomes
    // Centered, BottomLeft (6) becomes BottomCenter, and TopLeft (0) falls through to TopCenter.
    // Renumbering _bannerPosition would break this.
    if (configured >= 3 && configured <= 5) return AdViewPosition::Centered;
    if (configured >= 6 && configured <= 8) return AdViewPosition::BottomCenter;
    return AdViewPosition::TopCenter;
}

// ---- Lifecycle --------------------------------------------------------------------------------

void MaxMediation::Awake() { RegisterOperations(); }

void MaxMediation::OnEnable() {
    engine::Ref<MaxMediation> self(this);
    // The handlers hold a Ref and test it before use, since a notification may arrive when the
    // manager is gone.
    shownSubscription_ = NotificationSubscription(AdsController::FullScreenAd_Shown, [self] {
        if (self) self->HideActiveBanners();
    });
    closedSubscription_ = NotificationSubscription(AdsController::FullScreenAd_Closed, [self] {
        if (self) self->ShowActiveBanners();
    });
    // Back from a disable: the SDK callbacks it had before.
    if (_isInitialized) {
        SubscribeFullScreenEvents();
        // The want flags survive UnsubscribeAll, so only the formats that CreateBanner once asked
        // for are subscribed again.
        if (wantBannerEvents_) SubscribeBannerEvents();
        if (wantMrecEvents_) SubscribeMrecEvents();
    }
}

void MaxMediation::OnDisable() {
    shownSubscription_.Reset();
    closedSubscription_.Reset();
    UnsubscribeAll();
    // Routines stop with the object; what they would have cleared must not stay set.
    if (cooldownWaiting_ && adsController && !adsController->FullScreenAdOnScreen()) adsController->_appOpenCooldownActive = false;
    cooldownWaiting_ = false;
    CoolDownTime_Temp = 0;
}

void MaxMediation::Start() {
    // Comes before the memory check so that the per-slot vectors have their size even when the SDK
    // is not started. The ids depend on _TestMode, which must therefore be set by now.
    ResolveIds();
    deviceRam = float(engine::Application::systemMemorySize);
    // The limit is converted to megabytes: minRamSize_GB = 2 gives 2048, so a device reporting
    // 1900 is low and one reporting exactly 2048 is not.
    if (StopShowingAdsOnLowEndDevices && deviceRam < float(minRamSize_GB) * 1024.0f) {
        lowRam = true;
        return;  // the SDK is never started in this run
    }
    InitializeSdk();
}

void MaxMediation::PrintStatus(std::string_view text, bool errorLog) const {
    if (!adsController || !adsController->DebugMode) return;
    std::string line = "###MaxMediation### ";
    line += text;
    if (errorLog)
        engine::Debug::LogError(line);
    else
        engine::Debug::Log(line);
}

bool MaxMediation::ValidSlot(size_t count, int index) const { return index >= 0 && size_t(index) < count; }

void MaxMediation::ResolveIds() {
    const size_t banners = _BannerAdUnit.size();
    ResolveAdUnitIds(_BannerAdId, _BannerAdUnit, banners, _TestMode, TestBannerId);
    // Every flag vector gets one entry per configured unit. The loops over _BannerAdId index all
    // of them without further checks, so the sizes must stay equal.
    _bannerLoaded.assign(banners, false);
    _bannerShowing.assign(banners, false);
    _CanShowbannerIfLoaded.assign(banners, false);
    _bannerShowingForAllADs.assign(banners, false);
    interstitialSlots_.SetUp(_InterstitialAdUnit, _TestMode, TestInterstitialId);
    rewardedSlots_.SetUp(_RewardedAdUnit, _TestMode, TestRewardedId);
    appOpenSlots_.SetUp(_AppOpenAdUnit, _TestMode, TestAppOpenId);
}

void MaxMediation::InitializeSdk() {
    if (_isInitialized) return;
    // Guards against a second handler when this is called again before the SDK has answered. The
    // handler is added before InitializeSdk so that the ready callback cannot be missed.
    if (!sdkInitSubscribed_) {
        engine::Ref<MaxMediation> self(this);
        const uint64_t id = sdk::max::MaxSdkCallbacks::OnSdkInitializedEvent += [self](sdk::max::SdkConfiguration) {
            if (self) self->OnSdkInitialized();
        };
        unsubscribers_.push_back([id] { sdk::max::MaxSdkCallbacks::OnSdkInitializedEvent -= id; });
        sdkInitSubscribed_ = true;
    }
    // Set before the SDK starts, so that the privacy choice already applies to its first requests.
    sdk::max::MaxSdk::SetDoNotSell(false);
    sdk::max::MaxSdk::InitializeSdk();
}

void MaxMediation::OnSdkInitialized() {
    if (_isInitialized) return;  // reported twice
    PrintStatus("MAX SDK Initialized");
    // Handlers go on before the first load, otherwise an early result would reach nobody. Banner
    // handlers follow the same rule through CreateBanner, which runs before LoadBanner for each
    // slot.
    SubscribeFullScreenEvents();
    for (size_t i = 0; i < _BannerAdUnit.size(); ++i) {
        CreateBanner(int(i));
        LoadBanner(int(i));
    }
    appOpenSlots_.ClearAndLoadAll([this](int index) { LoadAppOpen(index); });
    interstitialSlots_.ClearAndLoadAll([this](int index) { LoadInterstitial(index); });
    rewardedSlots_.ClearAndLoadAll([this](int index) { LoadRewardedAd(index); });
    // Listeners run while _isInitialized is still false; it becomes true only after they return.
    OnMaxInitialized.Invoke();
    _isInitialized = true;
}

// Runs every stored remover, then resets the assigned flags. Without the reset, the guards in the
// subscribe methods would return early after the next enable and no handler would be added. The
// want flags are deliberately not touched.
void MaxMediation::UnsubscribeAll() {
    for (auto& unsubscribe : unsubscribers_) unsubscribe();
    unsubscribers_.clear();
    sdkInitSubscribed_ = false;
    fullScreenEventsAssigned_ = false;
    BannerEventAssigned = false;
    MrecEventAssigned = false;
}

// ---- Banners and medium rectangles -------------------------------------------------------------

// Banners and medium rectangles share their handlers; only the revenue report's type code differs.
template <class Events>
void MaxMediation::SubscribeBannerFormat(int adTypeCode) {
    engine::Ref<MaxMediation> self(this);
    // Adding a handler returns the id that removes it again; the three ids are captured together
    // in one remover below.
    const uint64_t loaded = Events::OnAdLoadedEvent += [self](const std::string& id, sdk::max::AdInfo) {
        if (self) self->OnBannerLoaded(id);
    };
    const uint64_t failed = Events::OnAdLoadFailedEvent += [self](const std::string& id, sdk::max::ErrorInfo error) {
        if (self) self->OnBannerLoadFailed(id, error);
    };
    const uint64_t paid = Events::OnAdRevenuePaidEvent += [self, adTypeCode](const std::string&, sdk::max::AdInfo info) {
        if (!self) return;
        self->PrintStatus("Banner revenue paid");
        AdRevenue::ReportMaxPaid(info, adTypeCode);
    };
    unsubscribers_.push_back([loaded, failed, paid] {
        Events::OnAdLoadedEvent -= loaded;
        Events::OnAdLoadFailedEvent -= failed;
        Events::OnAdRevenuePaidEvent -= paid;
    });
}

void MaxMediation::SubscribeBannerEvents() {
    // Recorded even when the handlers are already on, because OnEnable reads it to know what to
    // restore.
    wantBannerEvents_ = true;
    if (BannerEventAssigned) return;
    BannerEventAssigned = true;
    SubscribeBannerFormat<sdk::max::MaxSdkCallbacks::Banner>(AdTypeCode::Banner);
}

void MaxMediation::SubscribeMrecEvents() {
    wantMrecEvents_ = true;
    if (MrecEventAssigned) return;
    MrecEventAssigned = true;
    SubscribeBannerFormat<sdk::max::MaxSdkCallbacks::MRec>(AdTypeCode::MediumRectangle);
}

void MaxMediation::OnBannerLoaded(const std::string& id) {
    // The loop does not stop at the first match, so slots that share one ad unit id are all
    // updated.
    for (size_t i = 0; i < _BannerAdId.size(); ++i) {
        if (_BannerAdId[i] != id) continue;
        PrintStatus("Banner is loaded " + id + " at index " + std::to_string(i) + " ");
        _bannerLoaded[i] = true;
        PrintStatus("At Bannerloaded _bannerShowing[i] is " + TrueFalse(_bannerShowing[i]));
        // Completes a show that was requested before the load. After an auto-refresh of a visible
        // banner this runs too, but CanShowBanner then finds _bannerShowing set and refuses, so
        // neither the SDK call nor the shown event is repeated.
        if (_CanShowbannerIfLoaded[i]) Show_BannerAd(int(i));
        if (adsController) RaiseAdEvent(adsController->BannerAdEvents.onBanner_Loaded, adsController->BannerAdEvents.OnBanner_Loaded);
    }
}

void MaxMediation::OnBannerLoadFailed(const std::string& id, const sdk::max::ErrorInfo& error) {
    for (size_t i = 0; i < _BannerAdId.size(); ++i) {
        if (_BannerAdId[i] != id) continue;
        // _CanShowbannerIfLoaded is kept, so a pending show still happens if a later load
        // succeeds.
        _bannerLoaded[i] = false;
        PrintStatus("Banner failed to load with error code: " + sdk::max::ToString(error.code));
        if (adsController)
            RaiseAdEvent(adsController->BannerAdEvents.onBanner_FailedToLoad, adsController->BannerAdEvents.OnBanner_FailedToLoad);
    }
}

void MaxMediation::CreateBanner(int index) {
    if (_adsRemoved) {
        PrintStatus("Ads are Removed Through RemoveAds");
        return;
    }
    const size_t i = size_t(index);
    const _bannerAd& unit = _BannerAdUnit[i];
    switch (unit.bannerSize) {
    case BannerSize::MediumRectangle:
        // The handlers must be on before the view exists and loads. Repeated calls for further
        // slots of the same format add nothing.
        SubscribeMrecEvents();
        sdk::max::MaxSdk::CreateMRec(_BannerAdId[i], unit.bannerPosition());
        break;
    case BannerSize::Banner:
    case BannerSize::Adaptive:
        SubscribeBannerEvents();
        sdk::max::MaxSdk::CreateBanner(_BannerAdId[i], unit.bannerPosition(), unit.bannerSize == BannerSize::Adaptive);
        break;
    default: PrintStatus("Nothing _BannerAdUnit[index].bannerSize"); break;
    }
    // Zero alpha makes the area behind the ad transparent.
    sdk::max::MaxSdk::SetBannerBackgroundColor(_BannerAdId[i], engine::Color{0, 0, 0, 0});
}

// Asks for an ad explicitly, with auto-refresh stopped around the request because MAX expects
// manual loads to be made that way, and started again afterwards. The index is not checked here,
// so callers must pass an existing slot.
void MaxMediation::LoadBanner(int index) {
    const size_t i = size_t(index);
    const std::string& id = _BannerAdId[i];
    if (_BannerAdUnit[i].bannerSize == BannerSize::MediumRectangle) {
        sdk::max::MaxSdk::StopMRecAutoRefresh(id);
        sdk::max::MaxSdk::LoadMRec(id);
        PrintStatus("MaxSdk.LoadBanner(_BannerAdId[" + std::to_string(index) + "]) Called");
        sdk::max::MaxSdk::StartMRecAutoRefresh(id);
    } else {
        sdk::max::MaxSdk::StopBannerAutoRefresh(id);
        sdk::max::MaxSdk::LoadBanner(id);
        PrintStatus("MaxSdk.LoadBanner(_BannerAdId[" + std::to_string(index) + "]) Called");
        sdk::max::MaxSdk::StartBannerAutoRefresh(id);
    }
}

// More than a query: for a valid slot it also records the wish to show and, if nothing is loaded,
// requests a load. For example, Show_BannerAd(0) before the load sets _CanShowbannerIfLoaded[0],
// calls LoadBanner(0) and gets false; when OnBannerLoaded runs, it calls Show_BannerAd(0) again,
// which now passes.
bool MaxMediation::CanShowBanner(int index) {
    if (lowRam) {
        PrintStatus("LowRAM");
        return false;
    }
    if (_BannerAdId.empty()) {
        PrintStatus("_BannerAdId.Length is 0");
        return false;
    }
    if (!ValidSlot(_BannerAdId.size(), index)) {
        PrintStatus("__BannerAdId[" + std::to_string(index) + "] is out of range");
        return false;
    }
    const size_t i = size_t(index);
    if (_BannerAdId[i].empty()) {
        PrintStatus("__BannerAdId[" + std::to_string(index) + "] is Empty");
        return false;
    }
    // Must be set before the loaded check, since the early return below relies on it to have
    // OnBannerLoaded finish the show.
    _CanShowbannerIfLoaded[i] = true;
    if (!_bannerLoaded[i]) {
        PrintStatus("_BannerAd at Index " + std::to_string(index) + " is NOT LOADED");
        LoadBanner(index);
        return false;
    }
    // A banner already on screen is refused, which keeps the shown event to one per actual show.
    if (_bannerShowing[i]) {
        PrintStatus("_bannerShowing is true");
        return false;
    }
    PrintStatus("_Banner Show called");
    return true;
}

void MaxMediation::Show_BannerAd(int index) {
    if (!CanShowBanner(index)) {
        PrintStatus("CanShowBanner is False");
        return;
    }
    const size_t i = size_t(index);
    switch (_BannerAdUnit[i].bannerSize) {
    case BannerSize::Banner:
    case BannerSize::Adaptive: sdk::max::MaxSdk::ShowBanner(_BannerAdId[i]); break;
    case BannerSize::MediumRectangle: sdk::max::MaxSdk::ShowMRec(_BannerAdId[i]); break;
    default: PrintStatus("Nothing _BannerAdUnit[index].bannerSize"); break;
    }
    // Marks the slot for HideActiveBanners, which skips slots without this flag.
    _bannerShowing[i] = true;
    if (adsController) RaiseAdEvent(adsController->BannerAdEvents.onBanner_Shown, adsController->BannerAdEvents.OnBanner_Shown);
}

bool MaxMediation::BannerCallAllowed(std::string_view calledLine, int index) {
    PrintStatus(calledLine);
    if (lowRam) {
        PrintStatus("LowRAM");
        return false;
    }
    // A bad index is refused without a message of its own, unlike in CanShowBanner.
    return ValidSlot(_BannerAdId.size(), index);
}

void MaxMediation::HideBannerView(size_t i) {
    if (_BannerAdUnit[i].bannerSize == BannerSize::MediumRectangle)
        sdk::max::MaxSdk::HideMRec(_BannerAdId[i]);
    else
        sdk::max::MaxSdk::HideBanner(_BannerAdId[i]);
}

void MaxMediation::Hide_BannerAd(int index) {
    if (!BannerCallAllowed("_Banner Hide called", index)) return;
    const size_t i = size_t(index);
    // The flag is also set for a slot still waiting for its load, so hiding such a slot cancels
    // the pending show. With the flag clear, no closed event is raised.
    if (!_CanShowbannerIfLoaded[i]) {
        PrintStatus("_CanShowbannerIfLoaded[" + std::to_string(index) + "] is false so Returning without HideBannner");
        return;
    }
    HideBannerView(i);
    _bannerShowing[i] = false;
    _CanShowbannerIfLoaded[i] = false;
    // Keeps ShowActiveBanners from bringing back a banner that was hidden on request.
    _bannerShowingForAllADs[i] = false;
    if (adsController) RaiseAdEvent(adsController->BannerAdEvents.onBanner_Closed, adsController->BannerAdEvents.OnBanner_Closed);
}

void MaxMediation::Destroy_BannerAd(int index) {
    if (!BannerCallAllowed("_Banner Destroy Called", index)) return;
    const size_t i = size_t(index);
    if (_BannerAdUnit[i].bannerSize == BannerSize::MediumRectangle)
        sdk::max::MaxSdk::DestroyMRec(_BannerAdId[i]);
    else
        sdk::max::MaxSdk::DestroyBanner(_BannerAdId[i]);
    // All four flags go back to their starting values, so no pending show or restore outlives the
    // view. Unlike Hide_BannerAd, this raises no closed event.
    _bannerLoaded[i] = false;
    _bannerShowing[i] = false;
    _CanShowbannerIfLoaded[i] = false;
    _bannerShowingForAllADs[i] = false;
}

// Hides a banner for the time of a full-screen ad and remembers it for ShowActiveBanners. Callers
// pass a slot that exists; the index is not checked.
void MaxMediation::HideBannerForFullScreenAd(int index) {
    if (lowRam) {
        PrintStatus("LowRAM");
        return;
    }
    const size_t i = size_t(index);
    HideBannerView(i);
    _bannerShowing[i] = false;
    // Without this, an auto-refresh load arriving during the full-screen ad would make
    // OnBannerLoaded show the banner again.
    _CanShowbannerIfLoaded[i] = false;
    _bannerShowingForAllADs[i] = true;
}

void MaxMediation::HideActiveBanners() {
    if (adsController) adsController->SetBlackBannerBackground(true);
    PrintStatus("HideActiveBanners");
    const bool all = Advanced.HideAllBannersWhenFullScreenAdShown;
    // Hiding all wins over hiding the top ones. With only the second option on and an app-open ad
    // showing, a TopCenter banner is hidden and a BottomCenter one stays; for an interstitial
    // nothing is hidden. The black background is switched on in every case.
    const bool topOnly = !all && Advanced.OnlyHideTopBannersWhenAppOpenShown && AdsController::showingAppOpen;
    if (!all && !topOnly) return;
    for (size_t i = 0; i < _BannerAdId.size(); ++i) {
        if (!_bannerShowing[i]) continue;
        if (topOnly && !IsTop(_BannerAdUnit[i].AdPosition)) continue;
        HideBannerForFullScreenAd(int(i));
    }
}

bool MaxMediation::AnyFullScreenAdShowing() const {
    return interstitialSlots_.AnyShowing() || rewardedSlots_.AnyShowing() || appOpenSlots_.AnyShowing();
}

void MaxMediation::ShowActiveBanners() {
    if (adsController) adsController->SetBlackBannerBackground(false);
    // One ad closing does not mean the screen is free. The restore marks stay set, so a later call
    // can still bring the banners back.
    if (AnyFullScreenAdShowing()) {
        PrintStatus("AnyFullScreenAdShowing_Max returned False, means Any Full Screen Ad Already Active");
        return;
    }
    for (size_t i = 0; i < _BannerAdId.size(); ++i) {
        if (!_bannerShowingForAllADs[i] || _bannerShowing[i]) continue;
        // Cleared before the show, which is then an ordinary request: if the banner has lost its
        // ad meanwhile, CanShowBanner sets _CanShowbannerIfLoaded and loads, and the banner
        // returns once the load succeeds.
        _bannerShowingForAllADs[i] = false;
        Show_BannerAd(int(i));
    }
}

// ---- Cool-downs --------------------------------------------------------------------------------

void MaxMediation::StartInterstitialCoolDown() {
    if (isActiveAndEnabled()) StartRoutine(CoolDown(engine::Ref<MaxMediation>(this), CoolDownTime));
}

engine::Routine MaxMediation::CoolDown(engine::Ref<MaxMediation> self, float seconds) {
    // The value is a marker and does not count down: with 30 seconds it stays 30 for the whole
    // wait, then drops to 0. Zero means no cool-down is running.
    self->CoolDownTime_Temp = seconds;
    co_await engine::Wait::Realtime(seconds);
    if (self) self->CoolDownTime_Temp = 0;
}

void MaxMediation::RestartAppOpenCooldown() {
    // The old routine is stopped first, otherwise its end would clear the active flag in the
    // middle of the new cool-down.
    if (_cooldownRoutine.running()) StopRoutine(_cooldownRoutine);
    if (!adsController) return;
    if (!isActiveAndEnabled()) {
        // No routine is started on an inactive object, so the flag is cleared here rather than
        // left waiting for one.
        adsController->_appOpenCooldownActive = false;
        return;
    }
    _cooldownRoutine = StartRoutine(AppOpenCooldown(engine::Ref<MaxMediation>(this)));
}

engine::Routine MaxMediation::AppOpenCooldown(engine::Ref<MaxMediation> self) {
    // A separate Ref to the controller, so the flag can still be cleared after the wait if this
    // manager is gone by then.
    engine::Ref<AdsController> controller = self->adsController;
    if (!controller) co_return;
    controller->_appOpenCooldownActive = true;
    float duration = controller->_appOpenCooldownDuration;
    // NaN needs its own test because it compares false with everything. A negative or NaN duration
    // becomes 1 second; zero is kept.
    if (duration < 0 || std::isnan(duration)) duration = 1;
    // Tells OnDisable that a wait was cut short and that it has to clear the controller's flag
    // itself.
    self->cooldownWaiting_ = true;
    co_await engine::Wait::Realtime(duration);
    if (self) self->cooldownWaiting_ = false;
    // If a full-screen ad is up when the wait ends, the flag stays set and this routine does not
    // clear it later.
    if (controller && !controller->FullScreenAdOnScreen()) controller->_appOpenCooldownActive = false;
}

void MaxMediation::ShowDebugMediation() { sdk::max::MaxSdk::ShowMediationDebugger(); }

// ---- Play-script operations --------------------------------------------------------------------

void MaxMediation::RegisterOperations() {
    using engine::OperationArgs;
    using engine::Operations;
    engine::Ref<MaxMediation> self(this);
    engine::Ref<engine::Object> owner(this);
    // Wraps a method taking a slot index as an operation with one integer argument; the helper
    // below does the same for methods without arguments. ShowRewardedAd also takes callbacks and
    // so fits neither.
    auto slot = [self, owner](const char* name, void (MaxMediation::*op)(int)) {
        Operations::Register(std::string("MaxMediation.") + name, owner, 1,
                             [self, op](const OperationArgs& a) { ((*self).*op)(Operations::Int(a, 0)); });
    };
    auto plain = [self, owner](const char* name, void (MaxMediation::*op)()) {
        Operations::Register(std::string("MaxMediation.") + name, owner, 0, [self, op](const OperationArgs&) { ((*self).*op)(); });
    };
    // The names are looked up as text with the MaxMediation prefix, so renaming a method must not
    // change its string here.
    slot("Show_BannerAd", &MaxMediation::Show_BannerAd);
    slot("Hide_BannerAd", &MaxMediation::Hide_BannerAd);
    slot("Destroy_BannerAd", &MaxMediation::Destroy_BannerAd);
    plain("HideActiveBanners", &MaxMediation::HideActiveBanners);
    plain("ShowActiveBanners", &MaxMediation::ShowActiveBanners);
    slot("LoadInterstitial", &MaxMediation::LoadInterstitial);
    slot("ShowInterstitialAd", &MaxMediation::ShowInterstitialAd);
    slot("LoadRewardedAd", &MaxMediation::LoadRewardedAd);
    slot("LoadAppOpen", &MaxMediation::LoadAppOpen);
    slot("ShowAppOpenAdIfAvailable", &MaxMediation::ShowAppOpenAdIfAvailable);
    plain("ShowDebugMediation", &MaxMediation::ShowDebugMediation);
}

namespace {
// Nobody listens to a new engine's MAX start-up yet.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.max_mediation", [] {
    // The notification is static and outlives any single manager, so its listeners have to be
    // dropped explicitly.
    MaxMediation::OnMaxInitialized.Clear();
});
}  // namespace
