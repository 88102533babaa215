// The marker pulse: its timing on the sine curve, stopping where it is, and a second start.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/tween/tween.h"
#include "game/core/ping_pong_pulse.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Drives the pulse on one marker and reads its local scale at chosen moments. PingPongTween takes
// the current scale as its base and swings up to the factor and back until stopTween ends it. Time
// moves only through RunFor, so the expected sizes can be worked out from the curve.
constexpr float kTolerance = 1e-3f;

class PingPongPulseTest : public testsupport::EngineTest {
protected:
    // The order of these two members matters: the pulse is attached to the marker, which must be
    // initialised first.
    GameObject& marker = GameObject::Create("LevelMarker");
    PingPongPulse& pulse = marker.AddComponent<PingPongPulse>();
    float scale() const { return marker.transform().localScale().x; }
};

TEST_F(PingPongPulseTest, GrowsToTheFactorInHalfASecondAndComesBackForEver) {
    marker.transform().SetLocalScale(Vector3(2, 2, 2));
    pulse.PingPongTween();
    EXPECT_EQ(pulse.originalScale, Vector3(2, 2, 2));
    struct Case {
        double at;
        float scale;
    };
    // Sine in-out is half way at half the time; 1.1 × 2 at each peak.
    const Case cases[] = {{0.25, 2.1f}, {0.5, 2.2f}, {0.75, 2.1f}, {1.0, 2.0f}, {5.5, 2.2f}, {10.0, 2.0f}};
    double now = 0;
    for (const Case& c : cases) {
        // The table holds absolute times but RunFor takes a length: from 1.0 to 5.5 it runs 4.5 s,
        // ending at the peak of the sixth swing.
        eng.RunFor(c.at - now);
        now = c.at;
        EXPECT_NEAR(scale(), c.scale, kTolerance) << "at " << c.at << " s";
    }
    EXPECT_TRUE(engine::Tweens::IsTweening(marker));
}

TEST_F(PingPongPulseTest, StoppingKeepsTheScaleOfThatMoment) {
    pulse.PingPongTween();
    eng.RunFor(0.25);
    pulse.stopTween();
    EXPECT_FALSE(engine::Tweens::IsTweening(marker));
    eng.RunFor(1.0);
    // After 0.25 s the scale is half way from 1 to 1.1, and the extra second must not move it.
    EXPECT_NEAR(scale(), 1.05f, kTolerance);
}

TEST_F(PingPongPulseTest, ASecondStartWithoutAStopTakesTheGrownScaleAsItsBase) {
    pulse.speedVal = 1.0f;
    pulse.PingPongTween();
    eng.RunFor(1.0);  // at the peak: 1.1
    pulse.PingPongTween();
    EXPECT_NEAR(pulse.originalScale.x, 1.1f, kTolerance);
    pulse.stopTween();
    pulse.PingPongTween();
    eng.RunFor(1.0);
    // The stopped pulse left 1.1, which becomes the new base: 1.1 × 1.1 = 1.21.
    EXPECT_NEAR(scale(), 1.21f, kTolerance);
}

}  // namespace
