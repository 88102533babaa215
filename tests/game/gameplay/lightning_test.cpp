// The storm's flashes: pause and flash lengths within their bounds, the place and the thunder.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "game/gameplay/lightning.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;

namespace {

// The bolt can only change on a frame, so this step is also the unit of the tolerances below.
constexpr double kFrame = 1.0 / 100.0;

class LightningTest : public testsupport::EngineTest {
protected:
    // options() is static because it runs before the fixture's base exists. It builds a new clock
    // on each call, as an engine takes over the one it is given.
    LightningTest() : EngineTest(options()) {}
    static engine::EngineOptions options() {
        engine::EngineOptions o;
        o.clock = std::make_unique<engine::VirtualClock>(kFrame);
        return o;
    }

    // A storm with two flash places and two thunder clips; `configure` runs before it is shown.
    Lightning& Storm(const std::function<void(Lightning&)>& configure = {}) {
        GameObject& object = GameObject::Create("Storm");
        // Hidden until everything is set, so the storm's first pause already uses the draws that
        // `configure` put in.
        object.SetActive(false);
        source = &object.AddComponent<engine::AudioSource>();
        auto& storm = object.AddComponent<Lightning>();
        bolt = &GameObject::Create("Bolt");
        bolt->SetActive(false);
        storm.lightning = *bolt;
        // The order matters to the tests: index 0 is x = 100 and index 1 is x = -100.
        for (float x : {100.0f, -100.0f}) {
            GameObject& place = GameObject::Create("ThunderPlace");
            place.transform().SetPosition({x, 50, 0});
            storm.ThunderPosition.emplace_back(place);
        }
        storm.Thunder = {std::make_shared<engine::AudioClip>(engine::AudioClip{"thunder_1", 3}),
                         std::make_shared<engine::AudioClip>(engine::AudioClip{"thunder_2", 4})};
        // The default argument is an empty function, and calling one would throw.
        if (configure) configure(storm);
        object.SetActive(true);
        return storm;
    }

    // Lengths of the dark pauses and of the visible flashes, in seconds, over `seconds` of play.
    void Record(double seconds, std::vector<double>& dark, std::vector<double>& lit) {
        bool wasOn = bolt->activeSelf();
        double since = engine::Time::time;
        for (int frames = int(seconds / kFrame); frames > 0; --frames) {
            eng.Step();
            // Only a change of state closes a stretch; its length goes to the list of the state
            // that just ended.
            if (bolt->activeSelf() == wasOn) continue;
            (wasOn ? lit : dark).push_back(engine::Time::time - since);
            since = engine::Time::time;
            wasOn = !wasOn;
        }
    }

    engine::AudioSource* source = nullptr;
    GameObject* bolt = nullptr;
};

TEST_F(LightningTest, TheDrawsAtTheirBoundsGiveTheShortestAndLongestPauseAndFlash) {
    struct Case {
        bool lowest;
        double dark, lit;  // seconds
    };
    // The recording covers three full cycles and half a second: 3 * 5.3 + 0.5 = 16.4 s at the
    // lowest draws, 3 * 31.1 + 0.5 = 93.8 s at the highest.
    for (const Case& c : {Case{true, 5.0, 0.30}, Case{false, 30.0, 1.10}}) {
        RestartEngine(options());
        // The draw function refers to `c`, which is fine because the recording ends within the
        // same pass of the loop.
        Storm([&](Lightning& storm) { storm.drawRange = [&](float lo, float hi) { return c.lowest ? lo : hi; }; });
        std::vector<double> dark, lit;
        Record(3 * (c.dark + c.lit) + 0.5, dark, lit);
        ASSERT_GE(lit.size(), 2u) << (c.lowest ? "lowest" : "highest");
        for (double d : dark) EXPECT_NEAR(d, c.dark, 2 * kFrame);
        for (double l : lit) EXPECT_NEAR(l, c.lit, 2 * kFrame);
    }
}

TEST_F(LightningTest, WithItsOwnSeededDrawsEveryPauseAndFlashStaysWithinTheDefaults) {
    Lightning& storm = Storm();
    storm.Seed(20261224);
    std::vector<double> dark, lit;
    // Even if each cycle took the longest 31.1 s, 1200 s would hold 38 of them, so at least 30
    // flashes are certain whatever the seed draws.
    Record(20 * 60.0, dark, lit);
    ASSERT_GE(lit.size(), 30u);
    for (double d : dark) {
        EXPECT_GE(d, 5.0 - kFrame);
        // The upper bound gets two frames of slack and the lower one a single frame, since a
        // length is rounded to whole frames and tends to run over.
        EXPECT_LE(d, 30.0 + 2 * kFrame);
    }
    for (double l : lit) {
        EXPECT_GE(l, 0.30 - kFrame);
        EXPECT_LE(l, 1.10 + 2 * kFrame);
    }
}

TEST_F(LightningTest, AFlashMovesToAChosenPlaceAndPlaysTheChosenThunderOnce) {
    Lightning& storm = Storm([](Lightning& s) {
        s.drawRange = [](float lo, float) { return lo; };
        // The last index picks the second of both lists: the place at x = -100 and thunder_2.
        s.drawIndex = [](int count) { return count - 1; };
    });
    // The shortest pause is 5 s and the shortest flash 0.3 s, so 5.05 s lands inside the first
    // flash.
    eng.RunFor(5.05);
    EXPECT_TRUE(bolt->activeSelf());
    // The storm's own object is what moves to the place, not the bolt.
    EXPECT_EQ(storm.transform().position(), engine::Vector3(-100, 50, 0));
    // Has to hold before back() is used, which is not allowed on an empty list.
    ASSERT_EQ(source->oneShotsPlayed(), 1);
    EXPECT_EQ(source->oneShots().back().clip->name, "thunder_2");
}

TEST_F(LightningTest, TheFlashesHoldWhileGameTimeStandsStill) {
    Storm([](Lightning& s) { s.drawRange = [](float lo, float) { return lo; }; });
    engine::Time::timeScale = 0.0f;
    // Twice the longest pause goes by without a flash, and the full 5 s are still needed once time
    // runs again.
    eng.RunFor(60.0);
    EXPECT_FALSE(bolt->activeSelf());
    engine::Time::timeScale = 1.0f;
    eng.RunFor(5.05);
    EXPECT_TRUE(bolt->activeSelf());
}

TEST_F(LightningTest, AStormWithoutPlacesOrClipsStillFlashes) {
    Lightning& storm = Storm([](Lightning& s) {
        s.ThunderPosition.clear();
        s.Thunder.clear();
        s.drawRange = [](float lo, float) { return lo; };
    });
    eng.RunFor(5.05);
    EXPECT_TRUE(bolt->activeSelf());
    EXPECT_EQ(source->oneShotsPlayed(), 0);
    // With no place to choose, the storm stays at the origin where it was created.
    EXPECT_EQ(storm.transform().position(), engine::Vector3(0, 0, 0));
}

}  // namespace
