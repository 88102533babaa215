// Analytics forwarding: events reach the handler only while the device is online.
#include <string>
#include <vector>

#include "game/services/firebase_analytics_handler.h"
#include "sdk/firebase/analytics/firebase_analytics.h"
#include "tests/game/ads/placement/placement_fixture.h"

namespace placement_test {
namespace {

// Adds a real analytics handler to the placement layer, so an event travels from the wrapper
// through the handler into the simulation, where the tests count it by name and read its
// parameters.
class AnalyticsForwarding : public PlacementFixture {
protected:
    void SetUp() override {
        // The base set-up must run first, because it creates the holder that the handler's object
        // is parented to.
        PlacementFixture::SetUp();
        auto& object = engine::GameObject::Create("FirebaseAnalyticsHandler", &holder_->transform());
        handler = object.AddComponent<FirebaseAnalyticsHandler>();
        handler->InitializeFirebase_Analytics();
        // Stops here if the handler is not ready; otherwise the tests that expect a count of 0
        // could pass for that reason alone.
        ASSERT_TRUE(handler->isInitialized);
    }
    static int Count(const std::string& name) { return sdk::firebase::AnalyticsSimulation::Count(name); }
    // Needs at least one logged event, so tests assert the count before calling it.
    static const sdk::firebase::LoggedEvent& Last() { return sdk::firebase::AnalyticsSimulation::Events().back(); }
    // std::get throws if the parameter holds something other than a string.
    static std::string Text(const sdk::firebase::Parameter& p) { return std::get<std::string>(p.value); }

    engine::Ref<FirebaseAnalyticsHandler> handler;
};

TEST_F(AnalyticsForwarding, EachFormReachesTheHandlerWhileOnline) {
    wrapper->FirebaseLog("MainMenu");
    EXPECT_EQ(Count("MainMenu"), 1);

    wrapper->FirebaseLog("level_start", "level", "4");
    ASSERT_EQ(Count("level_start"), 1);
    ASSERT_EQ(Last().parameters.size(), 1u);
    EXPECT_EQ(Last().parameters[0].name, "level");
    EXPECT_EQ(Text(Last().parameters[0]), "4");

    // The count argument limits what is sent: of three names and values, the first two go out and
    // "unused" is left behind.
    wrapper->FirebaseLogGroup("shop", 2, {"item", "price", "unused"}, {"RemoveAd", "0", "x"});
    ASSERT_EQ(Count("shop"), 1);
    ASSERT_EQ(Last().parameters.size(), 2u);
    EXPECT_EQ(Last().parameters[1].name, "price");
}

TEST_F(AnalyticsForwarding, OfflineEventsAreDroppedAndNeverSentLater) {
    SetOnline(false);
    wrapper->FirebaseLog("MainMenu");
    wrapper->FirebaseLog("level_start", "level", "4");
    wrapper->FirebaseLogGroup("shop", 1, {"item"}, {"RemoveAd"});
    SetOnline(true);
    // Two seconds online give any held-back event the chance to go out before the counts are read.
    eng.RunFor(2);
    EXPECT_EQ(Count("MainMenu"), 0);
    EXPECT_EQ(Count("level_start"), 0);
    EXPECT_EQ(Count("shop"), 0);
}

TEST_F(AnalyticsForwarding, WithoutTheHandlerTheEventIsDroppedSilently) {
    // The device stays online here, so the missing handler is the sole reason for the drop.
    engine::Destroy(handler->gameObject());
    log.clear();
    wrapper->FirebaseLog("MainMenu");
    EXPECT_EQ(Count("MainMenu"), 0);
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace placement_test
