// AdMob start-up: slot set-up, the cookie-consent panel, UMP consent, SDK initialisation, region.
#include <algorithm>
#include <set>
#include <string>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/time.h"
#include "game/ads/admob_manager.h"
#include "game/ads/ads_controller.h"
#include "game/core/pref_keys.h"
#include "sdk/gma/banner_view.h"
#include "sdk/gma/full_screen_ads.h"
#include "sdk/gma/mobile_ads.h"
#include "sdk/gma/ump.h"

namespace {

// Takes the ad system from scene settings to its first load requests. Start prepares the slots
// once and then goes through the optional cookie panel to StartFunctions, which either initialises
// the SDK directly or gathers consent first. Initialisation ends in a routine that requests ads
// slot by slot with pauses between them. Consent and initialisation answer through callbacks, so
// control returns to the caller long before they finish, and flags on the manager keep repeated
// answers from starting a stage twice. Region detection and the privacy options stand beside this
// path.
std::string TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

sdk::gma::DebugGeography AdmobManager::ConsentDebugGeography(const std::string& language) {
    // Names are compared exactly, including case: German gives EEA, while Japanese, german and an
    // empty name all fall through to Other.
    static const std::set<std::string> eea = {"German",  "French",     "Italian",   "Spanish",  "Portuguese", "Dutch",
                                              "Danish",  "Swedish",    "Finnish",   "Norwegian", "Icelandic", "Greek",
                                              "Hungarian", "Polish",   "Czech",     "Slovak",   "Slovenian",  "Romanian",
                                              "Bulgarian", "Estonian", "Latvian",   "Lithuanian"};
    if (language == "English") return sdk::gma::DebugGeography::RegulatedUSState;
    if (eea.contains(language)) return sdk::gma::DebugGeography::EEA;
    return sdk::gma::DebugGeography::Other;
}

void AdmobManager::Start() {
    if (startupRan_) return;
    startupRan_ = true;
    // Slots come first because the later stages address the per-slot arrays by index, and those
    // have no entries until this has run.
    SetUpSlots();
    if (_AskCookieConsent)
        RunCookieConsent();
    else
        StartFunctions();
}

void AdmobManager::CheckRegion() {
    engine::PrefStore& prefs = engine::Prefs();
    // A stored value wins over detection, so changing the device language after the first
    // successful run does not change the region.
    if (prefs.contains(PrefKeys::UserCountry)) {
        userCountryCode = prefs.readString(PrefKeys::UserCountry);
        isCountryChecked = true;
        PrintStatus("[Region Check] Loaded cached country: " + userCountryCode);
        return;
    }
    const std::string language = engine::Application::systemLanguage;
    if (language.empty()) {
        PrintStatus("[Region Check] Failed to detect country from system language, defaulting to unknown.");
        // Nothing is stored in this case, so the next run tries the detection again.
        userCountryCode.clear();
    } else {
        // The value kept is the system language's name, such as German, so code reading
        // userCountryCode must not expect a two-letter country code.
        userCountryCode = language;
        prefs.writeString(PrefKeys::UserCountry, language);
        prefs.flush();
    }
    // Set for an unknown region as well: it says that the check has run, not that it found
    // something.
    isCountryChecked = true;
}

// ---- Slots -------------------------------------------------------------------------------------

void AdmobManager::SetUpSlots() {
    // Old views are destroyed before the arrays are reassigned; afterwards their pointers are gone
    // and nothing here could reach them.
    for (auto& view : _bannerViews)
        if (view) view->Destroy();
    const size_t banners = _BannerAdUnit.size();
    ResolveAdUnitIds(_BannerAdId, _BannerAdUnit, banners, _TestMode, TestBannerId);
    // The banner arrays are parallel, indexed by the same slot number, so they must be resized
    // together and to the same length.
    _bannerViews.assign(banners, nullptr);
    _bannerLoaded.assign(banners, false);
    _bannerLoading.assign(banners, false);
    _bannerShowing.assign(banners, false);
    _bannerShowingForAllADs.assign(banners, false);

    interstitialSlots_.SetUp(_InterstitialAdUnit, _InterstitialAdUnit.size(), _TestMode, TestInterstitialId);
    rewardedSlots_.SetUp(_RewardedAdUnit, _RewardedAdUnit.size(), _TestMode, TestRewardedId);
    rewardedInterstitialSlots_.SetUp(_RewardedInterstitalAdUnit, _RewardedInterstitalAdUnit.size(), _TestMode,
                                     TestRewardedInterstitialId);
    SetUpAppOpenSlots();
    startStuffLoaded = true;
}

void AdmobManager::SetUpAppOpenSlots() {
    // The guard keeps a second set-up from adding another handler, which would make each app-state
    // change be handled twice.
    if (!appStateSubscribed_) {
        engine::Ref<AdmobManager> self(this);
        appStateSubscription_ = sdk::gma::AppStateEventNotifier::AppStateChanged += [self](sdk::gma::AppState state) {
            if (self) self->OnAppStateChanged(state);
        };
        appStateSubscribed_ = true;
    }
    // A single unit gets two slots with its id, so that two of its ads can be held.
    const size_t slots = _AppOpenAdUnit.size() == 1 ? 2 : _AppOpenAdUnit.size();
    // The slot count can exceed the unit count: 1 unit gives 2 slots, 0 gives none and 3 give 3.
    // Loops over app-open slots must therefore use the slot count, not the size of _AppOpenAdUnit.
    appOpenSlots_.SetUp(_AppOpenAdUnit, slots, _TestMode, TestAppOpenId);
    for (size_t i = 0; i < slots; ++i) {
        // A set flag means a request in flight or an ad held, and neither is true of a newly set
        // up slot.
        isLoadingAppopenAd[i] = false;
        // InitiliazeAdUnits has no app-open loop, so start-up asks for these ads here.
        LoadAppOpenAd(int(i));
    }
}

// ---- Cookie consent ----------------------------------------------------------------------------

void AdmobManager::RunCookieConsent() {
    engine::PrefStore& prefs = engine::Prefs();
    // Only a stored non-zero value counts as an answer. A refusal is stored as 0, so the player is
    // asked again at the next start.
    const bool answered = prefs.contains(PrefKeys::GadHasConsentForCookies) && prefs.readInt(PrefKeys::GadHasConsentForCookies) != 0;
    _cookieConsent* consent = adsController ? &adsController->_CookieConsent : nullptr;

    engine::Ref<AdmobManager> self(this);
    // The listeners are attached before the stored answer is looked at, so the buttons also
    // respond if the panel is opened later in the run. StartFunctions ignores the repeat call this
    // can cause.
    if (consent && consent->yesButton) consent->yesButton->onClick.AddListener([self] {
        if (self) self->AnswerCookieConsent(true);
    });
    if (consent && consent->noButton) consent->noButton->onClick.AddListener([self] {
        if (self) self->AnswerCookieConsent(false);
    });

    if (answered) {
        engine::Time::timeScale = 1;
        // The answer is copied from the game's own preferences into the application preferences
        // under the same key, so both stores agree before the SDK is started.
        sdk::gma::ApplicationPreferences::SetInt(std::string(PrefKeys::GadHasConsentForCookies),
                                                 prefs.readInt(PrefKeys::GadHasConsentForCookies));
        StartFunctions();
        if (consent && consent->consentPanel) consent->consentPanel->SetActive(false);
        return;
    }
    if (!consent || !consent->consentPanel || !consent->yesButton || !consent->noButton) {
        // Pausing behind a panel the player cannot answer would stop the game for good.
        engine::Debug::LogError("###ADMOB### The cookie-consent panel or its buttons are not set up; starting without asking ###ADMOB###");
        StartFunctions();
        return;
    }
    consent->consentPanel->SetActive(true);
    // The game stays paused and StartFunctions is not called on this path; both wait for
    // AnswerCookieConsent, which the two buttons trigger.
    engine::Time::timeScale = 0;
}

void AdmobManager::AnswerCookieConsent(bool accepted) {
    // Undoes the pause set when the panel was opened. It comes first, so the game runs again
    // whatever the following steps do.
    engine::Time::timeScale = 1;
    const int value = accepted ? 1 : 0;
    engine::Prefs().writeInt(PrefKeys::GadHasConsentForCookies, value);
    // Flushed before the ads start, so the choice is already stored if the process ends during
    // start-up.
    engine::Prefs().flush();
    StartFunctions();
    sdk::gma::ApplicationPreferences::SetInt(std::string(PrefKeys::GadHasConsentForCookies), value);
    PrintStatus(std::string("Consent for cookies: ") + (accepted ? "ACCEPTED" : "DECLINED"));
    if (adsController && adsController->_CookieConsent.consentPanel) adsController->_CookieConsent.consentPanel->SetActive(false);
}

// ---- Consent and initialisation ----------------------------------------------------------------

void AdmobManager::StartFunctions() {
    if (startFunctionsRan_) return;  // a second answer to the panel starts nothing twice
    // Set before the low-memory return below, so that outcome is final too: a later call does not
    // test the device again.
    startFunctionsRan_ = true;
    // Set before any SDK request, because the callbacks change the manager's flags and slots
    // without locking and so need to arrive on the main thread.
    sdk::gma::MobileAds::RaiseAdEventsOnUnityMainThread = true;
    sdk::gma::MobileAds::DisableSDKCrashReporting();
    if (StopShowingAdsOnLowEndDevices && lowDeviceSpecs()) return;  // no consent, no SDK, no ads this run

    // The SDK remembers consent from earlier sessions, so a returning player can skip the consent
    // round trip.
    if (sdk::gma::ConsentInformation::CanRequestAds()) {
        InitializeGoogleMobileAds();
    } else {
        GatherConsent();
        PrintStatus("InitializeGoogleMobileAdsConsent  Called");
    }
    // GatherConsent only starts the request, so after that branch this line can report False
    // although consent is granted moments later.
    PrintStatus("Consent CanRequestAds is " + TrueFalse(sdk::gma::ConsentInformation::CanRequestAds()));
}

void AdmobManager::GatherConsent() {
    PrintStatus("Gathering consent.");
    sdk::gma::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    // The debug region is set only with the controller's TestMode on; otherwise the SDK works out
    // the player's region itself.
    if (adsController && adsController->TestMode) {
        sdk::gma::ConsentDebugSettings debug;
        debug.debugGeography = ConsentDebugGeography(engine::Application::systemLanguage);
        parameters.consentDebugSettings = debug;
    }
    engine::Ref<AdmobManager> self(this);
    // The callback gets an empty optional on success. It runs later, so the manager is tested
    // before use here and again in the nested callback.
    sdk::gma::ConsentInformation::Update(parameters, [self](std::optional<sdk::gma::FormError> updateError) {
        if (!self) return;
        if (updateError) {
            // A failed update does not keep the SDK from starting; ads are initialised just as
            // after a successful round.
            self->InitializeGoogleMobileAds();
            self->PrintStatus("Consent information update failed: " + updateError->message);
            return;
        }
        self->PrintStatus("Consent information updated successfully.");
        // Nested inside the update's callback because whether a form is required is known only
        // once the consent information is current. The inner callback also runs when no form has
        // to be shown.
        sdk::gma::ConsentForm::LoadAndShowConsentFormIfRequired([self](std::optional<sdk::gma::FormError> formError) {
            if (!self) return;
            if (formError) {
                self->InitializeGoogleMobileAds();
                self->PrintStatus("Consent form handling failed:  " + formError->message);
                return;
            }
            self->PrintStatus("Consent form handled successfully.");
            // Initialisation goes ahead whatever the player chose; the CanRequestAds test after it
            // only picks the status text.
            self->InitializeGoogleMobileAds();
            self->PrintStatus(sdk::gma::ConsentInformation::CanRequestAds() ? "Consent obtained. Initializing ads..."
                                                                             : "Consent not obtained. Ads cannot be requested.");
        });
    });
}

void AdmobManager::InitializeGoogleMobileAds() {
    // Several consent branches lead here. The first flag covers a finished start and the second
    // the time between request and answer. After a failed answer both are false, so a later call
    // can try again.
    if (_isInitialized || initializing_) return;
    initializing_ = true;
    engine::Ref<AdmobManager> self(this);
    sdk::gma::MobileAds::Initialize([self](std::shared_ptr<sdk::gma::InitializationStatus> status) {
        if (!self || !self->initializing_) return;  // gone, or the answer came twice
        self->initializing_ = false;
        if (self->_UseMediation && status) {
            for (const auto& [name, adapter] : status->getAdapterStatusMap()) {
                if (adapter.InitializationState == sdk::gma::AdapterStatus::State::NotReady)
                    self->PrintStatus("Adapter: " + name + " not ready.");
                else
                    self->PrintStatus("Adapter: " + name + " is initialized.");
            }
        }
        if (status) {
            // Set before the notification goes out, so a subscriber that reads the flag already
            // sees true.
            self->_isInitialized = true;
            OnAdmobInitialized.Invoke();
            // A missing controller counts as not being in test mode, so the request configuration
            // is applied then as well.
            if (!(self->adsController && self->adsController->TestMode)) {
                sdk::gma::RequestConfiguration configuration;
                configuration.tagForChildDirectedTreatment = sdk::gma::TagForChildDirectedTreatment::False;
                configuration.tagForUnderAgeOfConsent = sdk::gma::TagForUnderAgeOfConsent::False;
                configuration.publisherFirstPartyIdEnabled = true;
                sdk::gma::MobileAds::SetRequestConfiguration(configuration);
            }
            self->PrintStatus("Google Mobile Ads initialization complete.");
        } else {
            self->_isInitialized = false;
            self->PrintStatus("Google Mobile Ads initialization failed.");
        }
        // Reached after a null status too, so the load requests follow either outcome. A disabled
        // manager starts no routine.
        if (self->isActiveAndEnabled()) self->StartRoutine(InitiliazeAdUnits(self));
    });
}

engine::Routine AdmobManager::InitiliazeAdUnits(engine::Ref<AdmobManager> self) {
    if (self->AutoLoadBanners) {
        // The Ref is tested at the head of each pass because the manager can vanish during the
        // wait; the loops after this one then end without touching it. With 2 banners and 2
        // interstitials, requests go out at about 0 and 0.5 seconds, then 1.0 and 2.0, and the
        // first rewarded ad follows at 3.0.
        for (size_t i = 0; self && i < self->_BannerAdUnit.size(); ++i) {
            self->Load_BannerAd(int(i));
            co_await engine::Wait::Realtime(0.5);
        }
    }
    for (size_t i = 0; self && i < self->_InterstitialAdUnit.size(); ++i) {
        self->RequestAndLoadInterstitialAd(int(i));
        co_await engine::Wait::Realtime(1.0);
    }
    for (size_t i = 0; self && i < self->_RewardedAdUnit.size(); ++i) {
        self->RequestAndLoadRewardedAd(int(i));
        co_await engine::Wait::Realtime(1.0);
    }
    for (size_t i = 0; self && i < self->_RewardedInterstitalAdUnit.size(); ++i) {
        self->RequestAndLoadRewarded_InterstitalAd(int(i));
        co_await engine::Wait::Realtime(1.0);
    }
}

// ---- Privacy options ---------------------------------------------------------------------------

void AdmobManager::OpenPrivacyOptions() {
    engine::Ref<AdmobManager> self(this);
    sdk::gma::ConsentForm::ShowPrivacyOptionsForm([self](std::optional<sdk::gma::FormError> error) {
        if (!self) return;
        if (error)
            self->PrintStatus("Failed to show consent privacy form with error: " + error->message);
        else
            self->PrintStatus("Privacy form opened successfully.");
    });
}

void AdmobManager::ResetConsentInformation() {
    sdk::gma::ConsentInformation::Reset();
    // Gathering again after the reset can show the form once more. If the SDK is already running,
    // the InitializeGoogleMobileAds call at the end returns at once, so nothing is initialised or
    // loaded twice.
    GatherConsent();
}
