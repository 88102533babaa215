// The shipped ad content: both files load, and a broken file names the file and the field.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/application.h"
#include "game/ads/ad_content.h"

namespace {

// Loads the shipped ad unit and controller files through their default paths, then feeds the
// parsers damaged JSON and checks the error text. The loaders take a path, while the parsers take
// the text and the name to print in front of the error. Both report failure by a result that tests
// false and by filling the caller's error string. Most damaged inputs are a good text with one
// piece replaced, so an error can be put down to that one change.
TEST(AdContent, TheShippedFilesLoadWithTheFourBannerRolesOfBothNetworks) {
    std::string error;
    auto units = LoadAdUnits(DefaultAdUnitsFile(), error);
    // Stops the test on failure, because the lines below dereference the result; the loader's own
    // message is printed with it.
    ASSERT_TRUE(units) << error;
    ASSERT_EQ(units->admobBanners.size(), 4u);
    EXPECT_EQ(units->admobBanners[0]._AdPosition, sdk::gma::AdPosition::TopRight);
    EXPECT_EQ(units->admobBanners[1]._AdPosition, sdk::gma::AdPosition::TopLeft);
    EXPECT_EQ(units->admobBanners[2].adSize, BannerAdSize::MediumRectangle);
    EXPECT_EQ(units->admobBanners[2]._AdPosition, sdk::gma::AdPosition::BottomLeft);
    EXPECT_EQ(units->admobBanners[3].adSize, BannerAdSize::adaptiveSize);
    // The slot order is fixed across both networks: index 2 is the medium rectangle and index 3
    // the adaptive banner, so reordering the file's entries breaks this test.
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

// Builds a small file by hand, proves that it parses, then breaks it in one place for each case.
TEST(AdContent, ABrokenAdUnitsFileNamesTheFileAndTheField) {
    // The same text goes into both the admob and the max object, so a replacement aimed at it
    // changes the admob copy, which comes first.
    const std::string fullScreen = R"("interstitial": [{"android": "a", "ios": ""}], "rewarded": [{"android": "a", "ios": ""}],
        "appOpen": [{"android": "a", "ios": ""}])";
    const std::string banner = R"({"android": "b", "ios": "", "position": "Top", "size": "Banner"})";
    const std::string banners = "[" + banner + "," + banner + "," + banner + "," + banner + "]";
    // MAX spells its positions differently: "TopCenter" here, "Top" for AdMob. That lets a case
    // hit the position of one network without touching the other.
    const std::string maxBanner = R"({"android": "b", "ios": "", "position": "TopCenter", "size": "Banner"})";
    const std::string maxBanners = "[" + maxBanner + "," + maxBanner + "," + maxBanner + "," + maxBanner + "]";
    const std::string good = R"({"admob": {"banner": )" + banners + "," + fullScreen +
                             R"(, "rewardedInterstitial": [{"android": "a", "ios": ""}]}, "max": {"banner": )" + maxBanners + "," +
                             fullScreen + "}}";
    std::string error;
    // If the unbroken text did not parse, the cases below could fail for a reason of their own and
    // prove nothing.
    ASSERT_TRUE(ParseAdUnits(good, "ad_units.json", error)) << error;

    // Changes only the first match. "android": "b" stands in all eight banners, for example, but
    // only admob.banner[0] is altered, which is why the expected paths name index 0. The searched
    // text must occur, since std::string::replace throws when given npos as its position.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each message is only the start of the expected error. "expected one of Top," stops after the
    // first name, so the rest of the list can grow without a change here.
    const std::pair<std::string, std::string> cases[] = {
        {"{", "ad_units.json: not valid JSON"},
        {replaced("\"admob\"", "\"admobb\""), "ad_units.json: admob: is missing"},
        {replaced("\"position\": \"Top\"", "\"position\": \"Up\""), "ad_units.json: admob.banner[0].position: expected one of Top,"},
        {replaced("\"size\": \"Banner\"", "\"size\": 3"), "ad_units.json: admob.banner[0].size: expected a string"},
        // A number too large for a double stops the read by its path, even under a key nobody reads.
        {replaced("\"android\": \"b\"", "\"android\": 1e400"), "ad_units.json: admob.banner[0].android: the number 1e400 is too large"},
        {replaced("\"admob\": {", "\"spare\": 1e400, \"admob\": {"), "ad_units.json: spare: the number 1e400 is too large"},
        {replaced(banners, "[" + banner + "]"), "ad_units.json: admob.banner: needs the 4 banner slots"},
        {replaced("\"rewardedInterstitial\": [{\"android\": \"a\", \"ios\": \"\"}]", "\"rewardedInterstitial\": []"),
         "ad_units.json: admob.rewardedInterstitial: needs at least one unit"},
        {replaced("\"position\": \"TopCenter\"", "\"position\": \"Top\""), "ad_units.json: max.banner[0].position: expected one of TopLeft,"},
    };
    for (const auto& [text, message] : cases) {
        // Emptied so that a message left by the case before cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(ParseAdUnits(text, "ad_units.json", error));
        // rfind with position 0 can match only at index 0, which makes this a test for a prefix.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

// Covers two stages of failure: JSON that is well formed but lacks a field, and a path that cannot
// be read at all. The messages are compared whole, so the path given to the loader must come back
// unchanged.
TEST(AdContent, ABrokenControllerFileNamesTheField) {
    std::string error;
    auto options = LoadAdsControllerOptions(DefaultAdsControllerFile(), error);
    ASSERT_TRUE(options);
    EXPECT_FALSE(ParseAdsControllerOptions(R"({"controller": {}})", "ads_controller.json", error));
    EXPECT_EQ(error, "ads_controller.json: controller.TestMode: is missing");
    EXPECT_FALSE(LoadAdsControllerOptions("/nonexistent/ads_controller.json", error));
    EXPECT_EQ(error, "/nonexistent/ads_controller.json: cannot be read");
}

// Edits the shipped file itself, so the searched strings must match its spacing and values.
// Changing CountdownTime from 3 in the content, for instance, needs the same change in the case
// below.
TEST(AdContent, BadValuesInTheShippedControllerFileAreRefusedByName) {
    std::ifstream in(DefaultAdsControllerFile());
    std::ostringstream shipped;
    shipped << in.rdbuf();
    const std::string good = shipped.str();
    // A searched string that is not found is reported as a failure and the text comes back
    // unedited, so the other cases still run.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    // The large values aim at narrowing. 4294967299 is 2^32 + 3 and would turn into an acceptable
    // 3 if it were cut to 32 bits before the range check. 1e308 fits a double but not a float, and
    // 1e400 fits neither.
    const std::pair<std::string, std::string> cases[] = {
        {replaced("\"intervalMinutes\": 5", "\"intervalMinutes\": 1e400"), "controller.internetCheck.intervalMinutes: the number 1e400 is too large"},
        {replaced("{", "{\"unused\": 1e400,"), "ads_controller.json: unused: the number 1e400 is too large"},
        {replaced("\"appOpenCooldownDuration\": 0.5", "\"appOpenCooldownDuration\": 1e308"), "controller.appOpenCooldownDuration: expected seconds from 0 to 60"},
        {replaced("\"CountdownTime\": 3", "\"CountdownTime\": 4294967299"), "controller.loading.CountdownTime: expected a whole number from 0 to 30, got 4294967299"},
        {replaced("\"CoolDownTime\": 30", "\"CoolDownTime\": -1"), "admob.CoolDownTime: expected seconds from 0 to 180, got -1"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(message);
        std::string error;
        EXPECT_FALSE(ParseAdsControllerOptions(text, "content/ads_controller.json", error));
        // Some cases give only the tail of the field's path, so the message may stand anywhere in
        // the error; the file name at the front is checked separately on the next line.
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(error.rfind("content/ads_controller.json: ", 0), 0u) << error;
    }
}

}  // namespace
