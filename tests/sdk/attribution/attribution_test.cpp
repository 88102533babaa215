// The simulated attribution SDK: one JSON line per tracked impression in the data folder.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "sdk/attribution/attribution.h"
#include "tests/sdk/ads_test_support.h"
#include "tests/sdk/json_lines.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace sdk::attribution;

// Points the simulated SDK at a private temporary folder, so each test reads back what it tracked
// itself. TrackAdImpression keeps a record in memory and, when the data folder is usable, adds a
// JSON line to attribution.jsonl; the tests look at both sides. The constructor body runs after
// dir is built, so the path it assigns already exists, and a test may replace that path before it
// tracks anything.
class AttributionTest : public testsupport::EngineTest {
protected:
    AttributionTest() {
        engine::Debug::SetEchoToStderr(false);
        engine::Application::persistentDataPath = dir.path();
    }

    sdktest::TempDir dir;
};

ImpressionData MaxRewarded() {
    ImpressionData d;
    d.ad_platform = "AppLovin";
    d.mediation_platform = "max";
    d.ad_id = "rewarded-1";
    d.ad_type = 1;
    // Narrowing 2.1 to float and widening it again gives about 2.0999999, so the value is later
    // compared with a tolerance of 1e-6 and not for equality.
    d.ad_ecpm = double(float(0.0021 * 1000));
    d.customProperties = {{"placement", std::string("shop")}, {"country", std::string("English")}};
    return d;
}

TEST_F(AttributionTest, EachImpressionIsOneJsonLineWithTheFieldsInOrder) {
    Attribution::TrackAdImpression(MaxRewarded());
    ImpressionData admob;
    admob.ad_platform = "ADMOB";
    admob.ad_id = "ca-app-pub-1/2";
    admob.ad_type = 3;
    admob.ad_ecpm = 1.5;
    admob.customProperties = {{"precision", std::string("Precise")}, {"country", std::string("English")}};
    Attribution::TrackAdImpression(admob);

    auto lines = sdktest::ReadJsonLines(dir.path() / "attribution.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    // The keys are collected by walking the object because lookups by name would pass in any
    // order. ReadJsonLines has to keep the file's order for this check to mean anything.
    std::vector<std::string> keys;
    for (auto it = lines[0].begin(); it != lines[0].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"time", "ad_platform", "mediation_platform", "ad_appid", "ad_id", "ad_type", "ad_ecpm",
                                              "currency_type", "is_rendered", "customProperties"}));
    EXPECT_EQ(lines[0]["ad_platform"], "AppLovin");
    EXPECT_EQ(lines[0]["mediation_platform"], "max");
    EXPECT_TRUE(lines[0]["ad_appid"].is_null());
    EXPECT_EQ(lines[0]["ad_type"], 1);
    EXPECT_NEAR(lines[0]["ad_ecpm"].get<double>(), 2.1, 1e-6);
    // MaxRewarded sets neither the currency nor is_rendered, so these two are the defaults of
    // ImpressionData.
    EXPECT_EQ(lines[0]["currency_type"], "USD");
    EXPECT_EQ(lines[0]["is_rendered"], true);
    EXPECT_EQ(lines[0]["customProperties"]["placement"], "shop");
    // The second impression never set this field, and an unset field is written as null instead of
    // being left out.
    EXPECT_TRUE(lines[1]["mediation_platform"].is_null());
    EXPECT_EQ(lines[1]["ad_ecpm"], 1.5);
    // Custom properties keep the order they were given in: sorted by name, country would come
    // first.
    EXPECT_EQ(lines[1]["customProperties"].begin().key(), "precision");
    EXPECT_EQ(Simulation::Records().size(), 2u);
}

TEST_F(AttributionTest, WithoutADataFolderRecordsAreKeptInMemoryOnly) {
    engine::Application::persistentDataPath.clear();
    Attribution::TrackAdImpression(MaxRewarded());
    EXPECT_EQ(Simulation::Records().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "attribution.jsonl"));
}

TEST_F(AttributionTest, AFolderThatCannotBeWrittenIsReportedOnceAndTheRecordKept) {
    // A regular file takes the folder's name, so nothing can be created beneath it and writing
    // fails whatever rights the test runs with.
    engine::Application::persistentDataPath = dir.path() / "not-a-folder";
    sdktest::WriteFile(dir.path() / "not-a-folder", "a file in the way");
    engine::LogCapture log;
    Attribution::TrackAdImpression(MaxRewarded());
    Attribution::TrackAdImpression(MaxRewarded());
    // Two failed writes give one error line, while both records stay in memory.
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 1);
    EXPECT_EQ(Simulation::Records().size(), 2u);
}

}  // namespace
