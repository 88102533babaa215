// Loads and checks the ad content the game ships: content/ad_units.json and content/ads_controller.json.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/ads/ad_events.h"
#include "game/ads/admob_manager.h"
#include "game/ads/max_mediation.h"

class AdsController;

// content/ad_units.json:
// { "admob": { "banner": [ {"android", "ios", "position": "Top"|"Bottom"|"TopLeft"|..., "size": "Banner"|
//   "MediumRectangle"|"IABBanner"|"Leaderboard"|"adaptiveSize"|"adaptiveCustomSize_500"|"collapsible"} ],
//   "interstitial" | "rewarded" | "rewardedInterstitial" | "appOpen": [ {"android", "ios"} ] },
//   "max": { "banner": [ {"android", "ios", "position": "TopLeft"|"TopCenter"|..., "size": "Banner"|"Adaptive"|
//   "MediumRectangle"} ], "interstitial" | "rewarded" | "appOpen": [ {"android", "ios"} ] } }
// Every network needs the four banner slots the placement layer uses (0 top-right small, 1 top-left
// small, 2 bottom-left medium rectangle, 3 top adaptive) and at least one unit of each full-screen format.
struct AdUnitsDef {
    std::vector<AdmobManager::_bannerAd> admobBanners;
    std::vector<AdmobManager::_InterstitialAd> admobInterstitials;
    std::vector<AdmobManager::_RewardedAd> admobRewarded;
    std::vector<AdmobManager::_RewardedInterstitalAd> admobRewardedInterstitials;
    std::vector<AdmobManager::_appOpen> admobAppOpen;
    std::vector<MaxMediation::_bannerAd> maxBanners;
    std::vector<MaxMediation::_InterstitialAd> maxInterstitials;
    std::vector<MaxMediation::_RewardedAd> maxRewarded;
    std::vector<MaxMediation::_AppOpenAd> maxAppOpen;
};

// content/ads_controller.json: the controller's options ("controller"), and the settings of the two
// managers ("admob", "max"). Every field is required; see the file for the names.
struct AdsControllerDef {
    bool TestMode = true, DebugMode = false, CheckInternetConnectivity = false;
    bool repeatCheck = false;
    float intervalMinutes = 5;
    float appOpenCooldownDuration = 0.5f;
    std::vector<AdNetwork> adPriority;
    bool ShowLoadingBar = false, ShowWhenLoaded = false, ShowBackground = true, PauseTimeScale = true, PauseAudioListerner = false;
    int CountdownTime = 3;

    struct Admob {
        bool UseMediation = false, AskCookieConsent = false, ExtraErrorLogs = false, StopShowingAdsOnLowEndDevices = false;
        int minRamSize_GB = 1;
        bool AutoLoadBanners = false;
        AdmobManager::advanced Advanced;
        bool UseCoolDown = false;
        float CoolDownTime = 0;
        bool ShowAppOpenAtStartup = false, ShowAppOpenAtResume = false, BoostAdAppOpen = false;
    } admob;
    struct Max {
        bool StopShowingAdsOnLowEndDevices = false;
        int minRamSize_GB = 1;
        MaxMediation::advanced Advanced;
        bool UseCoolDown = false;
        float CoolDownTime = 0;
        bool ShowAppOpenAtStartup = false, ShowAppOpenAtResume = false, BoostAdAppOpen = false,
             ShowInterstitialInsteadOfAppOpen = false;
        MaxMediation::ShowInterstitialOptions interstitialOptions;
    } max;
};

// Each returns nothing on failure and sets `error` to one line naming the file and the field
// ("content/ad_units.json: admob.banner[2].size: expected one of Banner, MediumRectangle, ...").
std::optional<AdUnitsDef> ParseAdUnits(const std::string& json, const std::string& label, std::string& error);
std::optional<AdUnitsDef> LoadAdUnits(const std::string& path, std::string& error);
std::optional<AdsControllerDef> ParseAdsControllerOptions(const std::string& json, const std::string& label, std::string& error);
std::optional<AdsControllerDef> LoadAdsControllerOptions(const std::string& path, std::string& error);

// The shipped files under engine::Application::contentPath.
std::string DefaultAdUnitsFile();
std::string DefaultAdsControllerFile();

// Copies the content into the components (before the controller's object is activated).
void ApplyAdUnits(const AdUnitsDef& units, AdmobManager& admob, MaxMediation& max);
void ApplyAdsControllerOptions(const AdsControllerDef& options, AdsController& controller, AdmobManager& admob, MaxMediation& max);
