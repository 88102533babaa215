// The level countdown on a small test scene: its text at half speed, holding, stopping, the stop
// flag carried into the next level's scene and the bonus it leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/operations.h"
#include "engine/process_state.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "game/gameplay/countdown_timer.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::Text;

namespace {

constexpr float kStartTime = 290.0f;

class CountdownTimerTest : public testsupport::EngineTest {
protected:
    CountdownTimerTest() : CountdownTimerTest(1.0 / 60.0) {}
    explicit CountdownTimerTest(double frameSeconds)
        : EngineTest(options(frameSeconds)) {}

    static engine::EngineOptions options(double frameSeconds) {
        engine::EngineOptions o;
        o.clock = std::make_unique<engine::VirtualClock>(frameSeconds);
        return o;
    }

    // One level's scene objects: the clock text as the scene set it, and the countdown.
    CountdownTimer& MakeLevel(float startTime = kStartTime) {
        GameObject& label = GameObject::Create("TimerText");
        text = &label.AddComponent<Text>();
        text->text = "Time = 04:50";
        GameObject& holder = GameObject::Create("CountdownTimer");
        CountdownTimer& timer = holder.AddComponent<CountdownTimer>();
        timer.timerText = text;
        timer.startTime = startTime;
        return timer;
    }

    // The scene ends: its objects go, as a scene load takes them.
    void EndLevel(CountdownTimer& timer) {
        engine::Destroy(timer.gameObject());
        engine::Destroy(text->gameObject());
        eng.Step();
    }

    Text* text = nullptr;
};

TEST_F(CountdownTimerTest, TheFlagsStartHoldingAndNotStopped) {
    EXPECT_TRUE(CountdownTimer::isPaused);
    EXPECT_FALSE(CountdownTimer::isStopped);
}

TEST_F(CountdownTimerTest, TheShownClockRunsAtHalfTheSpeedOfGameTime) {
    CountdownTimer& timer = MakeLevel();
    CountdownTimer::StartTimer();
    struct Case {
        double playedSeconds;  // since the level started
        const char* shown;
    };
    // One frame's time comes off every second frame: 21 s of play take 10.5 s off the clock.
    const Case cases[] = {
        {21.0, "Time = 04:39"}, {121.0, "Time = 03:49"}, {301.0, "Time = 02:19"}, {579.0, "Time = 00:00"}};
    double played = 0;
    for (const Case& c : cases) {
        eng.RunFor(c.playedSeconds - played);
        played = c.playedSeconds;
        EXPECT_EQ(text->text, c.shown) << "after " << c.playedSeconds << " s";
        EXPECT_NEAR(timer.timeRemaining, kStartTime - c.playedSeconds / 2, 0.05) << "after " << c.playedSeconds << " s";
    }
    EXPECT_FALSE(CountdownTimer::isStopped);
    eng.RunFor(2.0);  // the last half second of the clock, then the step that ends it
    EXPECT_EQ(text->text, "Time = 00:00");
    EXPECT_TRUE(CountdownTimer::isStopped);
    EXPECT_FALSE(timer.counting());
    EXPECT_EQ(timer.TimeBonus(), 0);
}

TEST(CountdownTimeText, ShowsWholeMinutesAndSecondsWithTwoDigitsEach) {
    struct Case {
        float seconds;
        const char* shown;
    };
    const Case cases[] = {
        {125.7f, "Time = 02:05"}, {290.0f, "Time = 04:50"}, {59.99f, "Time = 00:59"}, {0.4f, "Time = 00:00"},
        {-0.01f, "Time = 00:00"}, {6000.0f, "Time = 100:00"}, {600.0f, "Time = 10:00"}};
    for (const Case& c : cases) EXPECT_EQ(CountdownTimer::TimeText(c.seconds), c.shown) << c.seconds;
}

TEST_F(CountdownTimerTest, HoldsWhilePausedAndWhileGameTimeStands) {
    CountdownTimer& timer = MakeLevel();
    eng.RunFor(5.0);  // the flags start holding: nothing moves until the level starts the clock
    EXPECT_EQ(timer.timeRemaining, kStartTime);
    EXPECT_EQ(text->text, "Time = 04:50");
    ASSERT_TRUE(timer.counting());

    CountdownTimer::StartTimer();
    eng.RunFor(10.0);
    const float afterRun = timer.timeRemaining;
    EXPECT_NEAR(afterRun, kStartTime - 5.0f, 0.05f);

    CountdownTimer::PauseTimer();
    eng.RunFor(10.0);
    EXPECT_EQ(timer.timeRemaining, afterRun);

    // The pause panel: clock released but game time stopped.
    CountdownTimer::StartTimer();
    engine::Time::timeScale = 0.0f;
    eng.RunFor(10.0);
    EXPECT_EQ(timer.timeRemaining, afterRun);
    engine::Time::timeScale = 1.0f;
    eng.RunFor(10.0);
    EXPECT_NEAR(timer.timeRemaining, afterRun - 5.0f, 0.05f);
}

TEST_F(CountdownTimerTest, StartingTheClockAgainWhileItRunsKeepsItsSpeed) {
    CountdownTimer& timer = MakeLevel();
    CountdownTimer::StartTimer();
    for (int i = 0; i < 10; ++i) {
        eng.RunFor(2.0);
        CountdownTimer::StartTimer();
    }
    EXPECT_NEAR(timer.timeRemaining, kStartTime - 10.0f, 0.05f);
}

TEST_F(CountdownTimerTest, StopEndsTheCountdownAndKeepsTheBonusWhereItWas) {
    CountdownTimer& timer = MakeLevel();
    CountdownTimer::StartTimer();
    eng.RunFor(60.0);
    CountdownTimer::StopTimer();
    eng.RunFor(1.0);
    EXPECT_FALSE(timer.counting());
    const float left = timer.timeRemaining;
    eng.RunFor(10.0);
    EXPECT_EQ(timer.timeRemaining, left);
    EXPECT_EQ(timer.TimeBonus(), 259);  // 290 - 30.x shown seconds, truncated
}

// The frame of 0.02 s that takes the last 0.01 s off the clock.
class CountdownLastFrameTest : public CountdownTimerTest {
protected:
    CountdownLastFrameTest() : CountdownTimerTest(0.02) {}
};

TEST_F(CountdownLastFrameTest, TheLastFrameShowsZeroAndTheNextStepEndsTheCountdown) {
    CountdownTimer& timer = MakeLevel(0.01f);
    CountdownTimer::StartTimer();
    eng.Step();  // first frame: the clock goes below zero
    EXPECT_EQ(text->text, "Time = 00:00");
    EXPECT_FALSE(CountdownTimer::isStopped);
    eng.RunFrames(2);
    EXPECT_EQ(text->text, "Time = 00:00");
    EXPECT_TRUE(CountdownTimer::isStopped);
    EXPECT_FALSE(timer.counting());
    EXPECT_EQ(timer.TimeBonus(), 0);
}

// How the level before left the process-wide flags: completed (StopTimer) or timed out.
enum class LevelEnd { Completed, TimedOut };

class CountdownNextLevelTest : public CountdownTimerTest, public ::testing::WithParamInterface<LevelEnd> {};

TEST_P(CountdownNextLevelTest, TheNextLevelsCountdownRunsOnceTheLevelStartsItsClock) {
    CountdownTimer& first = MakeLevel(GetParam() == LevelEnd::TimedOut ? 1.0f : kStartTime);
    CountdownTimer::StartTimer();
    eng.RunFor(4.0);
    if (GetParam() == LevelEnd::Completed) CountdownTimer::StopTimer();
    eng.RunFor(1.0);
    ASSERT_TRUE(CountdownTimer::isStopped);
    EndLevel(first);

    // The next scene's countdown sees the stop flag at its first step and ends there, before the
    // level (boarding, the end of the start cutscene) starts the clock.
    CountdownTimer& next = MakeLevel();
    eng.RunFor(3.0);
    EXPECT_FALSE(next.counting());
    EXPECT_EQ(text->text, "Time = 04:50");
    EXPECT_EQ(next.TimeBonus(), 290);

    // Starting the clock brings the ended countdown back, on from where it stood and at half speed.
    CountdownTimer::StartTimer();
    EXPECT_TRUE(next.counting());
    eng.RunFor(21.0);
    EXPECT_NEAR(next.timeRemaining, kStartTime - 10.5f, 0.05f);
    EXPECT_EQ(text->text, "Time = 04:39");
    // ...so the level can still fail by time-out.
    eng.RunFor(2 * kStartTime);
    EXPECT_EQ(text->text, "Time = 00:00");
    EXPECT_TRUE(CountdownTimer::isStopped);
    EXPECT_EQ(next.TimeBonus(), 0);
}

std::string LevelEndName(const ::testing::TestParamInfo<LevelEnd>& end) {
    return end.param == LevelEnd::Completed ? "Completed" : "TimedOut";
}
INSTANTIATE_TEST_SUITE_P(AfterALevel, CountdownNextLevelTest, ::testing::Values(LevelEnd::Completed, LevelEnd::TimedOut),
                         LevelEndName);

TEST_F(CountdownTimerTest, AStartedClockBeforeTheFirstStepCountsFromTheStartTime) {
    CountdownTimer::StopTimer();  // as the level before left it
    CountdownTimer& timer = MakeLevel();
    CountdownTimer::StartTimer();  // the level starts the clock before the countdown's first frame
    eng.RunFor(20.0);
    EXPECT_NEAR(timer.timeRemaining, kStartTime - 10.0f, 0.05f);
}

TEST_F(CountdownTimerTest, TheNewestCountdownIsTheInstance) {
    CountdownTimer& first = MakeLevel();
    EXPECT_EQ(CountdownTimer::Instance.get(), &first);
    CountdownTimer& second = MakeLevel();
    EXPECT_EQ(CountdownTimer::Instance.get(), &second);
    engine::Destroy(second.gameObject());
    EXPECT_FALSE(CountdownTimer::Instance);
    CountdownTimer::StartTimer();  // no countdown: only the flags change
    EXPECT_FALSE(CountdownTimer::isPaused);
}

TEST_F(CountdownTimerTest, PlayScriptsReachTheFlagOperationsByName) {
    MakeLevel();
    struct Case {
        const char* operation;
        bool paused, stopped;
    };
    const Case cases[] = {{"CountdownTimer.StartTimer", false, false},
                          {"CountdownTimer.PauseTimer", true, false},
                          {"CountdownTimer.StopTimer", true, true},
                          {"CountdownTimer.StartTimer", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Operations::Call(c.operation, {}), "") << c.operation;
        EXPECT_EQ(CountdownTimer::isPaused, c.paused) << c.operation;
        EXPECT_EQ(CountdownTimer::isStopped, c.stopped) << c.operation;
    }
}

TEST_F(CountdownTimerTest, TheTimerOperationStartsOneMoreRun) {
    CountdownTimer& timer = MakeLevel();
    CountdownTimer::StartTimer();
    eng.Step();
    EXPECT_EQ(engine::Operations::Call("CountdownTimer.Timer", {}), "");
    // Two runs each take a frame's time every second frame: the clock now follows game time.
    eng.RunFor(20.0);
    EXPECT_NEAR(timer.timeRemaining, kStartTime - 20.0f, 0.1f);
}

using CountdownProcessReset = testsupport::ProcessStateTest;

TEST_F(CountdownProcessReset, ANewRunPutsTheFlagsBackToHoldingAndNotStopped) {
    CountdownTimer::isPaused = false;
    CountdownTimer::isStopped = true;
    engine::ResetProcessState();
    EXPECT_TRUE(CountdownTimer::isPaused);
    EXPECT_FALSE(CountdownTimer::isStopped);
}

}  // namespace
