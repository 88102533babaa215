// Ad revenue reporting: the "ad_impression" analytics event and the attribution record, per network.
#include <nlohmann/json.hpp>

#include "ad_test_support.h"
#include "game/ads/ad_revenue.h"
#include "sdk/firebase/app/firebase_app.h"

namespace ad_test {
namespace {

using sdk::firebase::AnalyticsSimulation;
using AttributionSim = sdk::attribution::Simulation;

// Checks what one paid impression sends out: analytics events at once, and an attribution record a
// frame later. Most tests hand AdRevenue a made-up payment and read the lists kept by the
// simulated SDKs, while the last one shows an interstitial through the whole stack.
// InitialiseAnalytics must run before the payment wherever an event is expected. Parameters are
// read by index, so their order is part of what these tests hold fast.
class AdRevenueTest : public AdStack {
protected:
    // An initialised analytics handler, as after Firebase start-up.
    void InitialiseAnalytics() {
        auto& handler = engine::GameObject::Create("FirebaseAnalyticsHandler").AddComponent<FirebaseAnalyticsHandler>();
        handler.InitializeFirebase_Analytics();
    }
    // Overwrites its result at each match, so the latest event wins, and skips the bare events
    // because they carry no parameters. Null means there was none, so callers assert before
    // reading.
    const sdk::firebase::LoggedEvent* LastImpressionWithParameters() const {
        const sdk::firebase::LoggedEvent* found = nullptr;
        for (const auto& e : AnalyticsSimulation::Events())
            if (e.name == "ad_impression" && !e.parameters.empty()) found = &e;
        return found;
    }
    // std::get throws std::bad_variant_access if the parameter holds a number instead of text.
    static std::string Text(const sdk::firebase::Parameter& p) { return std::get<std::string>(p.value); }
};

TEST_F(AdRevenueTest, AnAdmobInterstitialPaidFifteenHundredMicrosReportsValueAndEcpm) {
    InitialiseAnalytics();
    // 1500 micros are 1500 / 1,000,000 = 0.0015 of a currency unit for one impression, and a
    // thousand such impressions give the eCPM of 1.5 expected below.
    sdk::gma::AdValue value{sdk::gma::AdValue::PrecisionType::Precise, 1500, "EUR"};
    AdRevenue::ReportAdmobPaid(value, "unit-7", "Interstitial Ad", AdTypeCode::Interstitial);

    EXPECT_EQ(AnalyticsSimulation::Count("ad_impression"), 2);  // one bare, one with parameters
    const auto* event = LastImpressionWithParameters();
    ASSERT_NE(event, nullptr);
    // Asserted rather than expected, because the loop and the checks after it index up to 5.
    ASSERT_EQ(event->parameters.size(), 6u);
    const char* names[] = {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(event->parameters[i].name, names[i]);
    EXPECT_EQ(Text(event->parameters[0]), "AdMob");
    EXPECT_EQ(Text(event->parameters[2]), "unit-7");
    EXPECT_EQ(Text(event->parameters[3]), "Interstitial Ad");
    EXPECT_DOUBLE_EQ(std::get<double>(event->parameters[4].value), 0.0015);
    EXPECT_EQ(Text(event->parameters[5]), "USD");  // never the network's own currency

    EXPECT_TRUE(AttributionSim::Records().empty());  // the record waits one frame
    // 0.05 s is about three frames of 1/60 s, enough for the one-frame wait.
    Run(0.05);
    ASSERT_EQ(AttributionSim::Records().size(), 1u);
    const auto& record = AttributionSim::Records()[0];
    EXPECT_EQ(record["ad_platform"], "ADMOB");
    EXPECT_EQ(record["ad_id"], "unit-7");
    EXPECT_EQ(record["ad_type"], 3);
    EXPECT_NEAR(record["ad_ecpm"].get<double>(), 1.5, 1e-6);
    EXPECT_EQ(record["currency_type"], "USD");
    EXPECT_TRUE(log.contains("Unit=unit-7, Type=3, eCPM=1.5"));
}

// For MAX the network name fills both the platform and the source parameter, and the revenue
// arrives in whole currency units instead of micros.
TEST_F(AdRevenueTest, AMaxRewardedAdReportsTheInfosRevenueAndTheEcpmInSinglePrecision) {
    InitialiseAnalytics();
    sdk::max::AdInfo info;
    info.adUnitIdentifier = "max-unit";
    info.adFormat = "REWARDED";
    info.networkName = "AppLovin";
    info.placement = "level-end";
    info.revenue = 0.0021;
    AdRevenue::ReportMaxPaid(info, AdTypeCode::Rewarded);
    EXPECT_EQ(AnalyticsSimulation::Count("ad_impression"), 1);  // no bare event for MAX
    const auto* event = LastImpressionWithParameters();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Text(event->parameters[0]), "AppLovin");
    EXPECT_EQ(Text(event->parameters[1]), "AppLovin");
    EXPECT_EQ(Text(event->parameters[3]), "REWARDED");
    EXPECT_DOUBLE_EQ(std::get<double>(event->parameters[4].value), 0.0021);
    Run(0.05);
    ASSERT_EQ(AttributionSim::Records().size(), 1u);
    const auto& record = AttributionSim::Records()[0];
    EXPECT_EQ(record["mediation_platform"], "max");
    EXPECT_EQ(record["ad_type"], 1);
    // 0.0021 * 1000 is 2.1, but the nearest float widens to about 2.0999999. The comparison is
    // exact, so doing the sum in double precision would fail here.
    EXPECT_EQ(record["ad_ecpm"].get<double>(), double(2.1f));
    EXPECT_TRUE(log.contains("[SendImpressionData] Platform=AppLovin, AdID=max-unit, AdType=1"));
}

// InitialiseAnalytics is deliberately not called. The event is dropped, yet the record must still
// go out, so the two reports may not depend on each other.
TEST_F(AdRevenueTest, BeforeAnalyticsIsReadyOnlyTheAttributionRecordIsSent) {
    sdk::gma::AdValue value{sdk::gma::AdValue::PrecisionType::Estimated, 900, "USD"};
    AdRevenue::ReportAdmobPaid(value, "app-open-unit", "Appopen Ad", AdTypeCode::AppOpen);
    Run(0.05);
    EXPECT_EQ(AnalyticsSimulation::Count("ad_impression"), 0);
    EXPECT_EQ(AttributionSim::Records().size(), 1u);
}

// Only the record needs a unit id. Both events are still counted, and the skipped record leaves
// exactly one error in the log.
TEST_F(AdRevenueTest, AnAdmobSlotWithAnEmptyIdSendsTheEventButNoRecord) {
    InitialiseAnalytics();
    sdk::gma::AdValue value{sdk::gma::AdValue::PrecisionType::Precise, 100, "USD"};
    AdRevenue::ReportAdmobPaid(value, "", "Banner", AdTypeCode::Banner);
    Run(0.05);
    EXPECT_EQ(AnalyticsSimulation::Count("ad_impression"), 2);
    EXPECT_TRUE(AttributionSim::Records().empty());
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 1);
}

// Goes through the manager instead of calling AdRevenue, so it also covers the wiring from a shown
// ad to the report and the slot's id that is passed along.
TEST_F(AdRevenueTest, AShownInterstitialIsReportedWithTheSlotsUnitId) {
    InitialiseAnalytics();
    BuildAndStart();
    admob->ShowInterstitialAd(0);
    Run(1);
    const auto* event = LastImpressionWithParameters();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Text(event->parameters[2]), AdmobId("interstitial", 0));
    EXPECT_EQ(Text(event->parameters[3]), "Interstitial Ad");
}

}  // namespace
}  // namespace ad_test
