// Loads and checks the shipped ad content; a bad file or field gives one line naming both.
#include "game/ads/ad_content.h"

#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "game/ads/ads_controller.h"

namespace {

using nlohmann::json;

// Thrown inside the loader only; turned into the error line before it leaves.
struct ContentError {
    std::string field;
    std::string why;
};

class Reader {
public:
    const json& Object(const json& parent, const std::string& key, const std::string& path) const {
        const json& value = Member(parent, key, path);
        if (!value.is_object()) throw ContentError{Join(path, key), "expected an object"};
        return value;
    }
    const json& Array(const json& parent, const std::string& key, const std::string& path) const {
        const json& value = Member(parent, key, path);
        if (!value.is_array()) throw ContentError{Join(path, key), "expected a list"};
        return value;
    }
    bool Bool(const json& parent, const std::string& key, const std::string& path) const {
        const json& value = Member(parent, key, path);
        if (!value.is_boolean()) throw ContentError{Join(path, key), "expected true or false"};
        return value.get<bool>();
    }
    float Number(const json& parent, const std::string& key, const std::string& path, double min, double max) const {
        const json& value = Member(parent, key, path);
        if (!value.is_number()) throw ContentError{Join(path, key), "expected a number"};
        const double number = value.get<double>();
        if (number < min || number > max)
            throw ContentError{Join(path, key), "expected a number from " + Text(min) + " to " + Text(max)};
        return float(number);
    }
    int Integer(const json& parent, const std::string& key, const std::string& path, int min, int max) const {
        const json& value = Member(parent, key, path);
        if (!value.is_number_integer()) throw ContentError{Join(path, key), "expected a whole number"};
        const int64_t number = value.get<int64_t>();
        if (number < min || number > max)
            throw ContentError{Join(path, key), "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max)};
        return int(number);
    }
    std::string String(const json& parent, const std::string& key, const std::string& path) const {
        const json& value = Member(parent, key, path);
        if (!value.is_string()) throw ContentError{Join(path, key), "expected a text"};
        return value.get<std::string>();
    }
    template <class Enum, size_t N>
    Enum Choice(const json& parent, const std::string& key, const std::string& path,
                const std::pair<const char*, Enum> (&names)[N]) const {
        const std::string text = String(parent, key, path);
        for (const auto& [name, value] : names)
            if (text == name) return value;
        std::string list;
        for (const auto& [name, value] : names) list += (list.empty() ? "" : ", ") + std::string(name);
        throw ContentError{Join(path, key), "expected one of " + list + ", got \"" + text + "\""};
    }

    static std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
    static std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

private:
    static const json& Member(const json& parent, const std::string& key, const std::string& path) {
        auto it = parent.find(key);
        if (it == parent.end()) throw ContentError{Join(path, key), "is missing"};
        return *it;
    }
    static std::string Text(double number) {
        std::ostringstream out;
        out << number;
        return out.str();
    }
};

constexpr std::pair<const char*, sdk::gma::AdPosition> kAdmobPositions[] = {
    {"Top", sdk::gma::AdPosition::Top},           {"Bottom", sdk::gma::AdPosition::Bottom},
    {"TopLeft", sdk::gma::AdPosition::TopLeft},   {"TopRight", sdk::gma::AdPosition::TopRight},
    {"BottomLeft", sdk::gma::AdPosition::BottomLeft}, {"BottomRight", sdk::gma::AdPosition::BottomRight},
    {"Center", sdk::gma::AdPosition::Center}};
constexpr std::pair<const char*, BannerAdSize> kAdmobSizes[] = {
    {"Banner", BannerAdSize::Banner},
    {"MediumRectangle", BannerAdSize::MediumRectangle},
    {"IABBanner", BannerAdSize::IABBanner},
    {"Leaderboard", BannerAdSize::Leaderboard},
    {"adaptiveSize", BannerAdSize::adaptiveSize},
    {"adaptiveCustomSize_500", BannerAdSize::adaptiveCustomSize_500},
    {"collapsible", BannerAdSize::collapsible}};
using MaxPos = MaxMediation::_bannerPosition;
constexpr std::pair<const char*, MaxPos> kMaxPositions[] = {
    {"TopLeft", MaxPos::TopLeft},       {"TopCenter", MaxPos::TopCenter},       {"TopRight", MaxPos::TopRight},
    {"Centered", MaxPos::Centered},     {"CenterLeft", MaxPos::CenterLeft},     {"CenterRight", MaxPos::CenterRight},
    {"BottomLeft", MaxPos::BottomLeft}, {"BottomCenter", MaxPos::BottomCenter}, {"BottomRight", MaxPos::BottomRight}};
constexpr std::pair<const char*, MaxMediation::BannerSize> kMaxSizes[] = {
    {"Banner", MaxMediation::BannerSize::Banner},
    {"Adaptive", MaxMediation::BannerSize::Adaptive},
    {"MediumRectangle", MaxMediation::BannerSize::MediumRectangle}};
constexpr std::pair<const char*, AdNetwork> kNetworks[] = {{"AdMob", AdNetwork::AdMob}, {"Max", AdNetwork::Max}};

// The placement layer addresses banner slots 0 to 3 and full-screen slot 0.
constexpr size_t kBannerSlots = 4;

template <class Unit>
std::vector<Unit> FullScreenUnits(const Reader& r, const json& network, const std::string& key, const std::string& path) {
    const json& list = r.Array(network, key, path);
    const std::string listPath = Reader::Join(path, key);
    if (list.empty()) throw ContentError{listPath, "needs at least one unit (slot 0 is used)"};
    std::vector<Unit> units;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = Reader::Index(listPath, i);
        if (!list[i].is_object()) throw ContentError{at, "expected an object"};
        Unit unit;
        unit.ANDROID = r.String(list[i], "android", at);
        unit.IOS = r.String(list[i], "ios", at);
        units.push_back(std::move(unit));
    }
    return units;
}

template <class Banner, class Position, size_t P, class Size, size_t S>
std::vector<Banner> Banners(const Reader& r, const json& network, const std::string& path,
                            const std::pair<const char*, Position> (&positions)[P], const std::pair<const char*, Size> (&sizes)[S],
                            auto assign) {
    const json& list = r.Array(network, "banner", path);
    const std::string listPath = Reader::Join(path, "banner");
    if (list.size() < kBannerSlots) throw ContentError{listPath, "needs the 4 banner slots the placements use"};
    std::vector<Banner> banners;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = Reader::Index(listPath, i);
        if (!list[i].is_object()) throw ContentError{at, "expected an object"};
        Banner banner;
        banner.ANDROID = r.String(list[i], "android", at);
        banner.IOS = r.String(list[i], "ios", at);
        assign(banner, r.Choice(list[i], "position", at, positions), r.Choice(list[i], "size", at, sizes));
        banners.push_back(std::move(banner));
    }
    return banners;
}

template <class Def>
std::optional<Def> Parse(const std::string& text, const std::string& label, std::string& error, auto body) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        error = label + ": not valid JSON (" + e.what() + ")";
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = label + ": expected an object at the top";
        return std::nullopt;
    }
    try {
        return body(Reader{}, root);
    } catch (const ContentError& e) {
        error = label + ": " + e.field + ": " + e.why;
        return std::nullopt;
    }
}

std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::optional<AdUnitsDef> ParseAdUnits(const std::string& text, const std::string& label, std::string& error) {
    return Parse<AdUnitsDef>(text, label, error, [](const Reader& r, const json& root) {
        AdUnitsDef def;
        const json& admob = r.Object(root, "admob", "");
        def.admobBanners = Banners<AdmobManager::_bannerAd>(r, admob, "admob", kAdmobPositions, kAdmobSizes,
                                                            [](AdmobManager::_bannerAd& b, sdk::gma::AdPosition p, BannerAdSize s) {
                                                                b._AdPosition = p;
                                                                b.adSize = s;
                                                            });
        def.admobInterstitials = FullScreenUnits<AdmobManager::_InterstitialAd>(r, admob, "interstitial", "admob");
        def.admobRewarded = FullScreenUnits<AdmobManager::_RewardedAd>(r, admob, "rewarded", "admob");
        def.admobRewardedInterstitials = FullScreenUnits<AdmobManager::_RewardedInterstitalAd>(r, admob, "rewardedInterstitial", "admob");
        def.admobAppOpen = FullScreenUnits<AdmobManager::_appOpen>(r, admob, "appOpen", "admob");

        const json& max = r.Object(root, "max", "");
        def.maxBanners = Banners<MaxMediation::_bannerAd>(r, max, "max", kMaxPositions, kMaxSizes,
                                                          [](MaxMediation::_bannerAd& b, MaxPos p, MaxMediation::BannerSize s) {
                                                              b.AdPosition = p;
                                                              b.bannerSize = s;
                                                          });
        def.maxInterstitials = FullScreenUnits<MaxMediation::_InterstitialAd>(r, max, "interstitial", "max");
        def.maxRewarded = FullScreenUnits<MaxMediation::_RewardedAd>(r, max, "rewarded", "max");
        def.maxAppOpen = FullScreenUnits<MaxMediation::_AppOpenAd>(r, max, "appOpen", "max");
        return def;
    });
}

std::optional<AdsControllerDef> ParseAdsControllerOptions(const std::string& text, const std::string& label, std::string& error) {
    return Parse<AdsControllerDef>(text, label, error, [](const Reader& r, const json& root) {
        AdsControllerDef def;
        const std::string c = "controller";
        const json& controller = r.Object(root, c, "");
        def.TestMode = r.Bool(controller, "TestMode", c);
        def.DebugMode = r.Bool(controller, "DebugMode", c);
        def.CheckInternetConnectivity = r.Bool(controller, "CheckInternetConnectivity", c);
        const json& check = r.Object(controller, "internetCheck", c);
        def.repeatCheck = r.Bool(check, "repeatCheck", c + ".internetCheck");
        def.intervalMinutes = r.Number(check, "intervalMinutes", c + ".internetCheck", 0.1, 60);
        def.appOpenCooldownDuration = r.Number(controller, "appOpenCooldownDuration", c, 0, 60);
        const json& priority = r.Array(controller, "adPriority", c);
        for (size_t i = 0; i < priority.size(); ++i) {
            json holder = {{"network", priority[i]}};
            def.adPriority.push_back(r.Choice(holder, "network", Reader::Index(c + ".adPriority", i), kNetworks));
        }
        const std::string l = c + ".loading";
        const json& loading = r.Object(controller, "loading", c);
        def.ShowLoadingBar = r.Bool(loading, "ShowLoadingBar", l);
        def.ShowWhenLoaded = r.Bool(loading, "ShowWhenLoaded", l);
        def.ShowBackground = r.Bool(loading, "ShowBackground", l);
        def.PauseTimeScale = r.Bool(loading, "PauseTimeScale", l);
        def.PauseAudioListerner = r.Bool(loading, "PauseAudioListerner", l);
        def.CountdownTime = r.Integer(loading, "CountdownTime", l, 0, 30);

        const std::string a = "admob";
        const json& admob = r.Object(root, a, "");
        def.admob.UseMediation = r.Bool(admob, "UseMediation", a);
        def.admob.AskCookieConsent = r.Bool(admob, "AskCookieConsent", a);
        def.admob.ExtraErrorLogs = r.Bool(admob, "ExtraErrorLogs", a);
        def.admob.StopShowingAdsOnLowEndDevices = r.Bool(admob, "StopShowingAdsOnLowEndDevices", a);
        def.admob.minRamSize_GB = r.Integer(admob, "minRamSize_GB", a, 0, 64);
        def.admob.AutoLoadBanners = r.Bool(admob, "AutoLoadBanners", a);
        def.admob.Advanced.HideAllBannersWhenFullScreenAdShown = r.Bool(admob, "HideAllBannersWhenFullScreenAdShown", a);
        def.admob.Advanced.OnlyHideTopBannersWhenAppOpenShown = r.Bool(admob, "OnlyHideTopBannersWhenAppOpenShown", a);
        def.admob.UseCoolDown = r.Bool(admob, "UseCoolDown", a);
        def.admob.CoolDownTime = r.Number(admob, "CoolDownTime", a, 0, 180);
        def.admob.ShowAppOpenAtStartup = r.Bool(admob, "ShowAppOpenAtStartup", a);
        def.admob.ShowAppOpenAtResume = r.Bool(admob, "ShowAppOpenAtResume", a);
        def.admob.BoostAdAppOpen = r.Bool(admob, "BoostAdAppOpen", a);

        const std::string m = "max";
        const json& max = r.Object(root, m, "");
        def.max.StopShowingAdsOnLowEndDevices = r.Bool(max, "StopShowingAdsOnLowEndDevices", m);
        def.max.minRamSize_GB = r.Integer(max, "minRamSize_GB", m, 0, 64);
        def.max.Advanced.HideAllBannersWhenFullScreenAdShown = r.Bool(max, "HideAllBannersWhenFullScreenAdShown", m);
        def.max.Advanced.OnlyHideTopBannersWhenAppOpenShown = r.Bool(max, "OnlyHideTopBannersWhenAppOpenShown", m);
        def.max.UseCoolDown = r.Bool(max, "UseCoolDown", m);
        def.max.CoolDownTime = r.Number(max, "CoolDownTime", m, 0, 180);
        def.max.ShowAppOpenAtStartup = r.Bool(max, "ShowAppOpenAtStartup", m);
        def.max.ShowAppOpenAtResume = r.Bool(max, "ShowAppOpenAtResume", m);
        def.max.BoostAdAppOpen = r.Bool(max, "BoostAdAppOpen", m);
        def.max.ShowInterstitialInsteadOfAppOpen = r.Bool(max, "ShowInterstitialInsteadOfAppOpen", m);
        def.max.interstitialOptions.ShowInterstitialInStart = r.Bool(max, "ShowInterstitialInStart", m);
        def.max.interstitialOptions.ShowAtBackgroundForeground = r.Bool(max, "ShowAtBackgroundForeground", m);
        return def;
    });
}

std::optional<AdUnitsDef> LoadAdUnits(const std::string& path, std::string& error) {
    auto text = ReadFile(path, error);
    if (!text) return std::nullopt;
    return ParseAdUnits(*text, path, error);
}

std::optional<AdsControllerDef> LoadAdsControllerOptions(const std::string& path, std::string& error) {
    auto text = ReadFile(path, error);
    if (!text) return std::nullopt;
    return ParseAdsControllerOptions(*text, path, error);
}

std::string DefaultAdUnitsFile() { return (engine::Application::contentPath / "content" / "ad_units.json").string(); }
std::string DefaultAdsControllerFile() { return (engine::Application::contentPath / "content" / "ads_controller.json").string(); }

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

void ApplyAdsControllerOptions(const AdsControllerDef& o, AdsController& controller, AdmobManager& admob, MaxMediation& max) {
    controller.TestMode = o.TestMode;
    controller.DebugMode = o.DebugMode;
    controller.CheckInternetConnectivity = o.CheckInternetConnectivity;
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
    max.interstitialOptions = o.max.interstitialOptions;
}
