// Loads and checks the shipped ad content; a bad file or field gives one line naming both.
#include "game/ads/ad_content.h"

#include <utility>

#include "engine/application.h"
#include "engine/content/content_reader.h"
#include "game/ads/ads_controller.h"

namespace {

using engine::ContentArray;
using engine::ContentChoice;
using engine::ContentObject;

// Turns two content files, one of ad unit ids and one of controller options, into plain definition
// structs and copies those onto the ad managers. The two Read functions walk the parsed root
// object, using the tables below to turn words into enum values and setting ranges for numbers.
// Parse and Load wrap the same readers for text in memory and for a file, and return an optional
// beside an error string. The Apply functions are a separate step that takes a complete
// definition, so reading by itself changes no manager.
constexpr ContentChoice<sdk::gma::AdPosition> kAdmobPositions[] = {
    {"Top", sdk::gma::AdPosition::Top},           {"Bottom", sdk::gma::AdPosition::Bottom},
    {"TopLeft", sdk::gma::AdPosition::TopLeft},   {"TopRight", sdk::gma::AdPosition::TopRight},
    {"BottomLeft", sdk::gma::AdPosition::BottomLeft}, {"BottomRight", sdk::gma::AdPosition::BottomRight},
    {"Center", sdk::gma::AdPosition::Center}};
// The words a file may use for an AdMob banner size. A new enumerator needs an entry here before
// content can name it.
constexpr ContentChoice<BannerAdSize> kAdmobSizes[] = {
    {"Banner", BannerAdSize::Banner},
    {"MediumRectangle", BannerAdSize::MediumRectangle},
    {"IABBanner", BannerAdSize::IABBanner},
    {"Leaderboard", BannerAdSize::Leaderboard},
    {"adaptiveSize", BannerAdSize::adaptiveSize},
    {"adaptiveCustomSize_500", BannerAdSize::adaptiveCustomSize_500},
    {"collapsible", BannerAdSize::collapsible}};
using MaxPos = MaxMediation::_bannerPosition;
// Max has its own position words. The four corners are spelled alike in both tables, but Top,
// Bottom and Center belong to AdMob, while TopCenter, BottomCenter and Centered belong to Max, so
// entries cannot always be moved between the networks.
constexpr ContentChoice<MaxPos> kMaxPositions[] = {
    {"TopLeft", MaxPos::TopLeft},       {"TopCenter", MaxPos::TopCenter},       {"TopRight", MaxPos::TopRight},
    {"Centered", MaxPos::Centered},     {"CenterLeft", MaxPos::CenterLeft},     {"CenterRight", MaxPos::CenterRight},
    {"BottomLeft", MaxPos::BottomLeft}, {"BottomCenter", MaxPos::BottomCenter}, {"BottomRight", MaxPos::BottomRight}};
// Adaptive is the word here, where the AdMob table has adaptiveSize.
constexpr ContentChoice<MaxMediation::BannerSize> kMaxSizes[] = {
    {"Banner", MaxMediation::BannerSize::Banner},
    {"Adaptive", MaxMediation::BannerSize::Adaptive},
    {"MediumRectangle", MaxMediation::BannerSize::MediumRectangle}};
constexpr ContentChoice<AdNetwork> kNetworks[] = {{"AdMob", AdNetwork::AdMob}, {"Max", AdNetwork::Max}};

// The placement layer addresses banner slots 0 to 3 and full-screen slot 0.
constexpr size_t kBannerSlots = 4;

// Reads one full-screen format of either network; Unit needs just ANDROID and IOS members. File
// order is kept, so an entry's index is its slot: three entries fill slots 0 to 2, though only
// slot 0 is addressed by the placements.
template <class Unit>
std::vector<Unit> FullScreenUnits(const ContentObject& network, const char* key) {
    const ContentArray list = network.Array(key);
    // An empty list is refused while loading, before a placement can ask for a slot 0 that is not
    // there.
    if (list.empty()) list.Fail("needs at least one unit (slot 0 is used)");
    std::vector<Unit> units;
    for (const auto& entry : list) {
        const ContentObject fields = entry.Object();
        Unit unit;
        unit.ANDROID = fields.String("android");
        unit.IOS = fields.String("ios");
        units.push_back(std::move(unit));
    }
    return units;
}

// The networks share this reader although their enums and member names differ: the tables bring
// the words, with their lengths deduced from the arrays, and assign stores the two values in the
// network's own members.
template <class Banner, class Position, size_t P, class Size, size_t S>
std::vector<Banner> Banners(const ContentObject& network, const ContentChoice<Position> (&positions)[P],
                            const ContentChoice<Size> (&sizes)[S], auto assign) {
    const ContentArray list = network.Array("banner");
    // This is a minimum: three banners are refused, while five pass and the fifth is kept in the
    // list.
    if (list.size() < kBannerSlots) list.Fail("needs the 4 banner slots the placements use");
    std::vector<Banner> banners;
    for (const auto& entry : list) {
        const ContentObject fields = entry.Object();
        Banner banner;
        banner.ANDROID = fields.String("android");
        banner.IOS = fields.String("ios");
        // Both words are turned into enum values before assign runs, so the callback never sees
        // text.
        assign(banner, fields.Choice("position", positions), fields.Choice("size", sizes));
        banners.push_back(std::move(banner));
    }
    return banners;
}

// Reads both networks whatever the controller's priority list says, so a file needs complete
// sections for each.
AdUnitsDef ReadAdUnits(const ContentObject& root) {
    AdUnitsDef def;
    const ContentObject admob = root.Object("admob");
    def.admobBanners = Banners<AdmobManager::_bannerAd>(admob, kAdmobPositions, kAdmobSizes,
                                                        [](AdmobManager::_bannerAd& b, sdk::gma::AdPosition p, BannerAdSize s) {
                                                            b._AdPosition = p;
                                                            b.adSize = s;
                                                        });
    def.admobInterstitials = FullScreenUnits<AdmobManager::_InterstitialAd>(admob, "interstitial");
    def.admobRewarded = FullScreenUnits<AdmobManager::_RewardedAd>(admob, "rewarded");
    def.admobRewardedInterstitials = FullScreenUnits<AdmobManager::_RewardedInterstitalAd>(admob, "rewardedInterstitial");
    def.admobAppOpen = FullScreenUnits<AdmobManager::_appOpen>(admob, "appOpen");

    // Max has no rewarded interstitial list; its other formats follow the same slot rules as
    // AdMob.
    const ContentObject max = root.Object("max");
    def.maxBanners = Banners<MaxMediation::_bannerAd>(max, kMaxPositions, kMaxSizes,
                                                      [](MaxMediation::_bannerAd& b, MaxPos p, MaxMediation::BannerSize s) {
                                                          b.AdPosition = p;
                                                          b.bannerSize = s;
                                                      });
    def.maxInterstitials = FullScreenUnits<MaxMediation::_InterstitialAd>(max, "interstitial");
    def.maxRewarded = FullScreenUnits<MaxMediation::_RewardedAd>(max, "rewarded");
    def.maxAppOpen = FullScreenUnits<MaxMediation::_AppOpenAd>(max, "appOpen");
    return def;
}

// Builds the options from a different file than ReadAdUnits, though both use sections named admob
// and max. The defaults in the struct do not stand in for keys here: each option is asked for by
// name.
AdsControllerDef ReadAdsControllerOptions(const ContentObject& root) {
    AdsControllerDef def;
    const ContentObject controller = root.Object("controller");
    def.TestMode = controller.Bool("TestMode");
    def.DebugMode = controller.Bool("DebugMode");
    def.CheckInternetConnectivity = controller.Bool("CheckInternetConnectivity");
    const ContentObject check = controller.Object("internetCheck");
    def.repeatCheck = check.Bool("repeatCheck");
    // The lowest interval, 0.1 minutes, is 6 seconds and the highest is an hour, so 0 is out of
    // range even when repeatCheck is false.
    def.intervalMinutes = float(check.Number("intervalMinutes", {.min = 0.1, .max = 60}));
    // Only the upper limit is given here; the lower one is left to the range type's default.
    def.appOpenCooldownDuration = float(controller.Seconds("appOpenCooldownDuration", {.max = 60}));
    // The order in the file becomes the order in adPriority. This loop neither drops a repeated
    // network nor asks for at least one.
    for (const auto& network : controller.Array("adPriority")) def.adPriority.push_back(network.Choice(kNetworks));

    const ContentObject loading = controller.Object("loading");
    def.ShowLoadingBar = loading.Bool("ShowLoadingBar");
    def.ShowWhenLoaded = loading.Bool("ShowWhenLoaded");
    def.ShowBackground = loading.Bool("ShowBackground");
    def.PauseTimeScale = loading.Bool("PauseTimeScale");
    def.PauseAudioListerner = loading.Bool("PauseAudioListerner");
    // A whole number, with 0 allowed as the shortest countdown.
    def.CountdownTime = loading.Int("CountdownTime", {.min = 0, .max = 30});

    const ContentObject admob = root.Object("admob");
    def.admob.UseMediation = admob.Bool("UseMediation");
    def.admob.AskCookieConsent = admob.Bool("AskCookieConsent");
    def.admob.ExtraErrorLogs = admob.Bool("ExtraErrorLogs");
    def.admob.StopShowingAdsOnLowEndDevices = admob.Bool("StopShowingAdsOnLowEndDevices");
    // Whole gigabytes, so a limit such as 1.5 cannot be expressed in the integer field. Max uses
    // the same range.
    def.admob.minRamSize_GB = admob.Int("minRamSize_GB", {.min = 0, .max = 64});
    def.admob.AutoLoadBanners = admob.Bool("AutoLoadBanners");
    // The file keeps this key directly under admob although the struct groups it under Advanced;
    // moving it into a nested object in the file would need a change here.
    def.admob.Advanced.HideAllBannersWhenFullScreenAdShown = admob.Bool("HideAllBannersWhenFullScreenAdShown");
    def.admob.Advanced.OnlyHideTopBannersWhenAppOpenShown = admob.Bool("OnlyHideTopBannersWhenAppOpenShown");
    def.admob.UseCoolDown = admob.Bool("UseCoolDown");
    def.admob.CoolDownTime = float(admob.Seconds("CoolDownTime", {.max = 180}));
    def.admob.ShowAppOpenAtStartup = admob.Bool("ShowAppOpenAtStartup");
    def.admob.ShowAppOpenAtResume = admob.Bool("ShowAppOpenAtResume");
    def.admob.BoostAdAppOpen = admob.Bool("BoostAdAppOpen");

    // Max has no keys for mediation, cookie consent, extra error logs or automatic banner loading.
    // It adds the choice of an interstitial in place of app open, and two interstitial options.
    const ContentObject max = root.Object("max");
    def.max.StopShowingAdsOnLowEndDevices = max.Bool("StopShowingAdsOnLowEndDevices");
    def.max.minRamSize_GB = max.Int("minRamSize_GB", {.min = 0, .max = 64});
    def.max.Advanced.HideAllBannersWhenFullScreenAdShown = max.Bool("HideAllBannersWhenFullScreenAdShown");
    def.max.Advanced.OnlyHideTopBannersWhenAppOpenShown = max.Bool("OnlyHideTopBannersWhenAppOpenShown");
    def.max.UseCoolDown = max.Bool("UseCoolDown");
    def.max.CoolDownTime = float(max.Seconds("CoolDownTime", {.max = 180}));
    def.max.ShowAppOpenAtStartup = max.Bool("ShowAppOpenAtStartup");
    def.max.ShowAppOpenAtResume = max.Bool("ShowAppOpenAtResume");
    def.max.BoostAdAppOpen = max.Bool("BoostAdAppOpen");
    def.max.ShowInterstitialInsteadOfAppOpen = max.Bool("ShowInterstitialInsteadOfAppOpen");
    // These two are also flat in the file and grouped only in the struct.
    def.max.interstitialOptions.ShowInterstitialInStart = max.Bool("ShowInterstitialInStart");
    def.max.interstitialOptions.ShowAtBackgroundForeground = max.Bool("ShowAtBackgroundForeground");
    return def;
}

}  // namespace

// The label takes the place of a file path in the error text, as the content comes from memory.
std::optional<AdUnitsDef> ParseAdUnits(const std::string& text, const std::string& label, std::string& error) {
    return engine::ReadContentText<AdUnitsDef>(text, label, error, ReadAdUnits);
}

std::optional<AdsControllerDef> ParseAdsControllerOptions(const std::string& text, const std::string& label, std::string& error) {
    return engine::ReadContentText<AdsControllerDef>(text, label, error, ReadAdsControllerOptions);
}

// Uses the same reader as ParseAdUnits, so the slot and word checks are the same for a file and
// for text.
std::optional<AdUnitsDef> LoadAdUnits(const std::string& path, std::string& error) {
    return engine::ReadContentFile<AdUnitsDef>(path, error, ReadAdUnits);
}

std::optional<AdsControllerDef> LoadAdsControllerOptions(const std::string& path, std::string& error) {
    return engine::ReadContentFile<AdsControllerDef>(path, error, ReadAdsControllerOptions);
}

// The path is built anew at each call from the current contentPath, so that must be set before
// this is called.
std::string DefaultAdUnitsFile() { return (engine::Application::contentPath / "content" / "ad_units.json").string(); }
std::string DefaultAdsControllerFile() { return (engine::Application::contentPath / "content" / "ads_controller.json").string(); }

// Replaces whole lists instead of merging, so earlier units are gone and references into the old
// lists must not be kept. The definition is copied and can be applied again.
void ApplyAdUnits(const AdUnitsDef& units, AdmobManager& admob, MaxMediation& max) {
    admob._BannerAdUnit = units.admobBanners;
    admob._InterstitialAdUnit = units.admobInterstitials;
    admob._RewardedAdUnit = units.admobRewarded;
    admob._RewardedInterstitalAdUnit = units.admobRewardedInterstitials;
    admob._AppOpenAdUnit = units.admobAppOpen;
    max._BannerAdUnit = units.maxBanners;
    max._InterstitialAdUnit = units.maxInterstitials;
    max._RewardedAdUnit = units.maxRewarded;
    max._AppOpenAdUnit = units.maxAppOpen;
}

// Mirrors ReadAdsControllerOptions field by field: a new option needs a member in the definition,
// a read there and a copy here, or the manager keeps its old value.
void ApplyAdsControllerOptions(const AdsControllerDef& o, AdsController& controller, AdmobManager& admob, MaxMediation& max) {
    controller.TestMode = o.TestMode;
    controller.DebugMode = o.DebugMode;
    controller.CheckInternetConnectivity = o.CheckInternetConnectivity;
    // Flat fields of the definition go into the controller's nested groups here and in the loading
    // options below.
    controller.InternetCheck.repeatCheck = o.repeatCheck;
    controller.InternetCheck.intervalMinutes = o.intervalMinutes;
    controller._appOpenCooldownDuration = o.appOpenCooldownDuration;
    controller.adPriority = o.adPriority;
    controller._LoadingAdStuff.ShowLoadingBar = o.ShowLoadingBar;
    controller._LoadingAdStuff.ShowWhenLoaded = o.ShowWhenLoaded;
    controller._LoadingAdStuff.ShowBackground = o.ShowBackground;
    controller._LoadingAdStuff.PauseTimeScale = o.PauseTimeScale;
    controller._LoadingAdStuff.PauseAudioListerner = o.PauseAudioListerner;
    controller._LoadingAdStuff._CountdownTime = o.CountdownTime;

    admob._UseMediation = o.admob.UseMediation;
    admob._AskCookieConsent = o.admob.AskCookieConsent;
    admob._ExtraErrorLogs = o.admob.ExtraErrorLogs;
    admob.StopShowingAdsOnLowEndDevices = o.admob.StopShowingAdsOnLowEndDevices;
    admob.minRamSize_GB = o.admob.minRamSize_GB;
    admob.AutoLoadBanners = o.admob.AutoLoadBanners;
    // Copied as a whole group, so a member the reader does not fill would also be overwritten,
    // with the definition's default.
    admob.Advanced = o.admob.Advanced;
    admob.UseCoolDown = o.admob.UseCoolDown;
    admob.CoolDownTime = o.admob.CoolDownTime;
    admob.ShowAppOpenAtStartup = o.admob.ShowAppOpenAtStartup;
    admob.ShowAppOpenAtResume = o.admob.ShowAppOpenAtResume;
    admob.BoostAdAppOpen = o.admob.BoostAdAppOpen;

    max.StopShowingAdsOnLowEndDevices = o.max.StopShowingAdsOnLowEndDevices;
    max.minRamSize_GB = o.max.minRamSize_GB;
    max.Advanced = o.max.Advanced;
    max.UseCoolDown = o.max.UseCoolDown;
    max.CoolDownTime = o.max.CoolDownTime;
    max.ShowAppOpenAtStartup = o.max.ShowAppOpenAtStartup;
    max.ShowAppOpenAtResume = o.max.ShowAppOpenAtResume;
    max.BoostAdAppOpen = o.max.BoostAdAppOpen;
    max.ShowInterstitialInsteadOfAppOpen = o.max.ShowInterstitialInsteadOfAppOpen;
    // Another whole-group copy, carrying both the start and the background options read above.
    max.interstitialOptions = o.max.interstitialOptions;
}
