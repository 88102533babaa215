// Tweens on the virtual clock: pulses, loops, rotations, killing, destroyed objects, button animations.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Starts tweens, advances the engine's virtual clock by seconds or frames, then compares the
// transform with the value due at that moment. The base fixture supplies a marker object and an
// endless pulse; the derived one adds a button whose TweenAnimation moves its anchored position.
// Running tweens are held in process-wide state behind Tweens, so the tests can find, count and
// kill them by object or transform, apart from the handles they keep.
constexpr float kTolerance = 1e-3f;

class TweenTest : public testsupport::EngineTest {
protected:
    GameObject& marker = GameObject::Create("Marker");
    Transform& t = marker.transform();

    // The pulse the level and weather markers run: 1 → 1.2 over 0.5 s, there and back for ever.
    Tween pulse(float peak = 1.2f, float seconds = 0.5f) {
        // The target is the scale at the time of the call times the peak, so 1 becomes 1.2; a call
        // on an already enlarged marker would aim higher still. A loop count of -1 never
        // completes.
        return Tweens::ScaleTo(t, t.localScale() * peak, seconds).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    }
};

TEST_F(TweenTest, APulseGrowsToItsPeakAndComesBackOnTheSineCurve) {
    pulse();
    struct Case {
        double at;
        float scale;
    };
    // Sine in-out is half way at half the time; the loop runs back after each peak.
    const Case cases[] = {{0.25, 1.1f}, {0.5, 1.2f}, {0.75, 1.1f}, {1.0, 1.0f}, {1.5, 1.2f}, {2.0, 1.0f}};
    // RunFor takes a span, not a moment, so this holds the previous sample time: going from 0.25
    // to 0.5 runs 0.25 s. The cases must stay in ascending order.
    double now = 0;
    for (const Case& c : cases) {
        eng.RunFor(c.at - now);
        now = c.at;
        EXPECT_NEAR(t.localScale().x, c.scale, kTolerance) << "at " << c.at << " s";
        EXPECT_NEAR(t.localScale().z, c.scale, kTolerance) << "at " << c.at << " s";
    }
    EXPECT_TRUE(Tweens::IsTweening(marker));
}

TEST_F(TweenTest, KillingLeavesTheValueWhereItIsAndCallsNoCompletion) {
    bool completed = false;
    Tween tween = pulse().OnComplete([&] { completed = true; });
    eng.RunFor(0.25);
    EXPECT_EQ(Tweens::Kill(t), 1);
    const Vector3 kept = t.localScale();
    EXPECT_NEAR(kept.x, 1.1f, kTolerance);
    eng.RunFor(1.0);
    EXPECT_EQ(t.localScale(), kept);
    EXPECT_FALSE(tween.active());
    EXPECT_FALSE(Tweens::IsTweening(marker));
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillingAnObjectsTweensLeavesOtherObjectsTweening) {
    GameObject& other = GameObject::Create("Other");
    pulse();
    Tweens::MoveLocalTo(t, {5, 0, 0}, 1.0f);
    Tween others = Tweens::ScaleTo(other.transform(), {2, 2, 2}, 1.0f);
    // Killing by object takes in both the scale pulse and the move, hence 2, and leaves the tween
    // on the other object running.
    EXPECT_EQ(Tweens::Kill(marker), 2);
    eng.RunFor(1.0);
    EXPECT_NEAR(other.transform().localScale().x, 2.0f, kTolerance);
    EXPECT_EQ(t.localPosition(), Vector3{});
    EXPECT_FALSE(others.active());  // completed and ended by itself
}

TEST_F(TweenTest, ATweenWhoseObjectIsDestroyedEndsSilently) {
    LogCapture log;
    bool completed = false;
    Tween tween = Tweens::ScaleTo(t, {2, 2, 2}, 0.5f).OnComplete([&] { completed = true; });
    eng.RunFor(0.1);
    Destroy(marker);
    // Runs well past the 0.4 s the tween had left, so a tween that outlived its object would have
    // completed and set the flag.
    eng.RunFor(1.0);
    EXPECT_FALSE(tween.active());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_FALSE(completed);
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0);
    // Calls on the ended tween's handle do nothing.
    tween.SetEase(Ease::OutQuad).PlayBackward();
    tween.Kill();
}

// Made from Update at frame 10, the tween must arrive exactly `seconds` later, not a frame early.
struct StartsTweenInUpdate : Component {
    // Points at a handle owned by the test. Update writes through it without a null check, so it
    // must be set before the chosen frame.
    Tween* out = nullptr;
    int frame = 10;
    void Update() override {
        if (Time::frameCount == frame) *out = Tweens::MoveLocalTo(transform(), {1, 0, 0}, 0.5f);
    }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameFirstMovesInTheNextFrameAndArrivesOnTime) {
    Tween tween;
    marker.AddComponent<StartsTweenInUpdate>().out = &tween;
    eng.RunFrames(11);  // frame 10 made it
    ASSERT_TRUE(tween.active());
    EXPECT_EQ(t.localPosition().x, 0.0f);
    // 29 frames are about 0.483 s, just short of the 0.5 s duration; a tween that counted the
    // frame that made it would already have arrived here.
    eng.RunFrames(29);
    EXPECT_LT(t.localPosition().x, 1.0f);
    eng.RunFrames(1);  // 30 frames of 1/60 s after it was made
    EXPECT_NEAR(t.localPosition().x, 1.0f, kTolerance);
}

TEST_F(TweenTest, ScaledTweensHoldWhileTheGameIsPausedAndUnscaledOnesRun) {
    GameObject& other = GameObject::Create("Unscaled");
    Tweens::MoveLocalTo(t, {1, 0, 0}, 1.0f);
    Tweens::MoveLocalTo(other.transform(), {1, 0, 0}, 1.0f).SetUnscaledTime();
    Time::timeScale = 0;
    eng.RunFor(0.5);
    EXPECT_EQ(t.localPosition().x, 0.0f);
    EXPECT_NEAR(other.transform().localPosition().x, 0.5f, kTolerance);
    Time::timeScale = 1;
    eng.RunFor(0.5);
    EXPECT_NEAR(t.localPosition().x, 0.5f, kTolerance);
    EXPECT_NEAR(other.transform().localPosition().x, 1.0f, kTolerance);
}

TEST_F(TweenTest, AFiniteYoyoCompletesOnceBackAtItsStartAndMayStartTheNextTween) {
    int completions = 0;
    // Two yoyo loops are one leg out and one back, so completion comes at 1.0 s, not at the turn
    // at 0.5 s. The callback adds a tween to the same transform, so completing one must allow for
    // new ones being made.
    Tweens::MoveLocalTo(t, {2, 0, 0}, 0.5f).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ++completions;
        Tweens::MoveLocalTo(t, {0, 3, 0}, 0.5f);
    });
    eng.RunFor(0.5);
    EXPECT_NEAR(t.localPosition().x, 2.0f, kTolerance);
    eng.RunFor(0.55);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(t.localPosition().x, 0.0f, kTolerance);
    eng.RunFor(0.5);
    EXPECT_NEAR(t.localPosition().y, 3.0f, kTolerance);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, AnEndlessEulerSpinTurnsAtConstantSpeedAndRestartsEachTurn) {
    // The ad icon: a whole turn about the screen axis every 2 s.
    Tweens::RotateLocalEulerTo(t, {0, 0, 360}, 2.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
    struct Case {
        double at;
        float z;
    };
    // Each turn restarts from 0, so 2.5 s is 0.5 s into the second turn, at 90 degrees, and 5.0 s
    // is 1 s into the third, at 180.
    const Case cases[] = {{0.5, 90}, {1.0, 180}, {1.5, 270}, {2.5, 90}, {5.0, 180}};
    double now = 0;
    for (const Case& c : cases) {
        eng.RunFor(c.at - now);
        now = c.at;
        // Comparing a turned vector avoids comparing angles, where 90 and 450 are the same pose;
        // at 90 degrees the right axis becomes (0, 1, 0).
        const Vector3 expected = Quaternion::Euler(0, 0, c.z) * Vector3::right();
        const Vector3 actual = t.localRotation() * Vector3::right();
        EXPECT_NEAR((actual - expected).magnitude(), 0.0f, 1e-2f) << "at " << c.at << " s";
    }
}

TEST_F(TweenTest, AQuaternionRotationTakesTheShorterArc) {
    Tweens::RotateLocalTo(t, Quaternion::Euler(0, 270, 0), 1.0f);  // -90 degrees is shorter
    eng.RunFor(0.5);
    // Half of the -90 degree arc is -45; the long way round would be at 135 here, 180 degrees off.
    EXPECT_NEAR(Quaternion::Angle(t.localRotation(), Quaternion::Euler(0, -45, 0)), 0.0f, 0.5f);
}

TEST_F(TweenTest, ZeroAndUnusableDurationsArriveInTheNextFrame) {
    LogCapture log;
    Tweens::MoveLocalTo(t, {1, 0, 0}, 0.0f);
    GameObject& other = GameObject::Create("Other");
    Tweens::MoveLocalTo(other.transform(), {2, 0, 0}, std::nanf(""));
    EXPECT_EQ(log.countLevel(LogLevel::Error), 1);
    eng.Step();
    EXPECT_EQ(t.localPosition().x, 1.0f);
    EXPECT_EQ(other.transform().localPosition().x, 2.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, NoTweenLeaksIntoTheNextEngine) {
    pulse();
    // The pulse never ends by itself, so the count reaches zero here only because the reset drops
    // it.
    ResetProcessState();
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

class TweenAnimationTest : public TweenTest {
protected:
    GameObject& button = GameObject::Create("SelectButton");
    RectTransform& rect = button.AddComponent<RectTransform>();
    TweenAnimation& anim = button.AddComponent<TweenAnimation>();

    TweenAnimationTest() {
        anim.property = TweenProperty::AnchoredPosition;
        anim.from = {0, 0, 0};
        anim.to = {100, 0, 0};
        anim.duration = 0.5f;
        // Linear from 0 to 100 in 0.5 s is 200 units a second, about 3.3 a frame, so a start one
        // frame late would miss the 0.5 tolerance used at the half-way checks.
        anim.ease = Ease::Linear;
    }
};

TEST_F(TweenAnimationTest, AButtonAnimationRunsForwardToItsEndStateAndBackToItsStart) {
    anim.PlayForward();
    eng.RunFor(0.25);
    EXPECT_NEAR(rect.anchoredPosition.x, 50.0f, 0.5f);
    eng.RunFor(0.5);
    EXPECT_NEAR(rect.anchoredPosition.x, 100.0f, 0.01f);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_FLOAT_EQ(anim.progress(), 1.0f);

    anim.PlayBackward();
    eng.RunFor(0.25);
    EXPECT_NEAR(rect.anchoredPosition.x, 50.0f, 0.5f);
    eng.RunFor(0.5);
    EXPECT_NEAR(rect.anchoredPosition.x, 0.0f, 0.01f);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_FLOAT_EQ(anim.progress(), 0.0f);

    anim.PlayForward();  // and again: the animation is kept for every play
    eng.RunFor(0.6);
    EXPECT_NEAR(rect.anchoredPosition.x, 100.0f, 0.01f);
}

TEST_F(TweenAnimationTest, ReversingInTheMiddleTurnsBackAtOnce) {
    anim.PlayForward();
    eng.RunFor(0.2);
    anim.PlayBackward();
    // At 0.2 s the button is at 40, and one frame back puts it near 36.7. The 0.2 s that follows
    // covers the rest of the way.
    eng.Step();
    EXPECT_LT(rect.anchoredPosition.x, 40.0f);
    eng.RunFor(0.2);
    EXPECT_NEAR(rect.anchoredPosition.x, 0.0f, 0.01f);
}

TEST_F(TweenAnimationTest, PlayingBackwardFirstLeavesTheButtonInItsStartState) {
    anim.PlayBackward();
    eng.RunFor(0.5);
    EXPECT_EQ(rect.anchoredPosition.x, 0.0f);
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(TweenAnimationTest, AKilledAnimationPlaysAgainFromItsStartState) {
    anim.PlayForward();
    eng.RunFor(0.25);
    Tweens::Kill(button);
    EXPECT_NEAR(rect.anchoredPosition.x, 50.0f, 0.5f);
    anim.PlayForward();
    // Checked before another frame runs: PlayForward itself puts the start value back instead of
    // going on from 50.
    EXPECT_EQ(rect.anchoredPosition.x, 0.0f);
    eng.RunFor(0.5);
    EXPECT_NEAR(rect.anchoredPosition.x, 100.0f, 0.01f);
}

}  // namespace
