// The shipped ad content: both files load, and a broken file names the file and the field.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "game/ads/ad_content.h"

namespace {

TEST(AdContent, TheShippedFilesLoadWithTheFourBannerRolesOfBothNetworks) {
    std::string error;
    auto units = LoadAdUnits(DefaultAdUnitsFile(), error);
    ASSERT_TRUE(units) << error;
    ASSERT_EQ(units->admobBanners.size(), 4u);
    EXPECT_EQ(units->admobBanners[0]._AdPosition, sdk::gma::AdPosition::TopRight);
    EXPECT_EQ(units->admobBanners[1]._AdPosition, sdk::gma::AdPosition::TopLeft);
    EXPECT_EQ(units->admobBanners[2].adSize, BannerAdSize::MediumRectangle);
    EXPECT_EQ(units->admobBanners[2]._AdPosition, sdk::gma::AdPosition::BottomLeft);
    EXPECT_EQ(units->admobBanners[3].adSize, BannerAdSize::adaptiveSize);
    ASSERT_EQ(units->maxBanners.size(), 4u);
    EXPECT_EQ(units->maxBanners[2].bannerSize, MaxMediation::BannerSize::MediumRectangle);
    EXPECT_EQ(units->maxBanners[3].bannerSize, MaxMediation::BannerSize::Adaptive);
    EXPECT_FALSE(units->admobRewardedInterstitials.empty());
    EXPECT_FALSE(units->maxAppOpen.empty());

    auto options = LoadAdsControllerOptions(DefaultAdsControllerFile(), error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->adPriority.size(), 2u);
    EXPECT_EQ(options->CountdownTime, 3);
}

struct BrokenCase {
    const char* json;
    const char* message;
};

TEST(AdContent, ABrokenAdUnitsFileNamesTheFileAndTheField) {
    const std::string fullScreen = R"("interstitial": [{"android": "a", "ios": ""}], "rewarded": [{"android": "a", "ios": ""}],
        "appOpen": [{"android": "a", "ios": ""}])";
    const std::string banner = R"({"android": "b", "ios": "", "position": "Top", "size": "Banner"})";
    const std::string banners = "[" + banner + "," + banner + "," + banner + "," + banner + "]";
    const std::string maxBanner = R"({"android": "b", "ios": "", "position": "TopCenter", "size": "Banner"})";
    const std::string maxBanners = "[" + maxBanner + "," + maxBanner + "," + maxBanner + "," + maxBanner + "]";
    const std::string good = R"({"admob": {"banner": )" + banners + "," + fullScreen +
                             R"(, "rewardedInterstitial": [{"android": "a", "ios": ""}]}, "max": {"banner": )" + maxBanners + "," +
                             fullScreen + "}}";
    std::string error;
    ASSERT_TRUE(ParseAdUnits(good, "ad_units.json", error)) << error;

    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::pair<std::string, std::string> cases[] = {
        {"{", "ad_units.json: not valid JSON"},
        {replaced("\"admob\"", "\"admobb\""), "ad_units.json: admob: is missing"},
        {replaced("\"position\": \"Top\"", "\"position\": \"Up\""), "ad_units.json: admob.banner[0].position: expected one of Top,"},
        {replaced("\"size\": \"Banner\"", "\"size\": 3"), "ad_units.json: admob.banner[0].size: expected a text"},
        {replaced(banners, "[" + banner + "]"), "ad_units.json: admob.banner: needs the 4 banner slots"},
        {replaced("\"rewardedInterstitial\": [{\"android\": \"a\", \"ios\": \"\"}]", "\"rewardedInterstitial\": []"),
         "ad_units.json: admob.rewardedInterstitial: needs at least one unit"},
        {replaced("\"position\": \"TopCenter\"", "\"position\": \"Top\""), "ad_units.json: max.banner[0].position: expected one of TopLeft,"},
    };
    for (const auto& [text, message] : cases) {
        error.clear();
        EXPECT_FALSE(ParseAdUnits(text, "ad_units.json", error));
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

TEST(AdContent, ABrokenControllerFileNamesTheField) {
    std::string error;
    auto options = LoadAdsControllerOptions(DefaultAdsControllerFile(), error);
    ASSERT_TRUE(options);
    EXPECT_FALSE(ParseAdsControllerOptions(R"({"controller": {}})", "ads_controller.json", error));
    EXPECT_EQ(error, "ads_controller.json: controller.TestMode: is missing");
    EXPECT_FALSE(LoadAdsControllerOptions("/nonexistent/ads_controller.json", error));
    EXPECT_EQ(error, "/nonexistent/ads_controller.json: cannot be read");
}

}  // namespace
