// Tests of the timed routines on the virtual clock (1/60 s frames).
#include "game/util/timed_routines.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "game/util/tolvek_extensions.h"

namespace {

using engine::Animator;
using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::LogCapture;
using engine::Time;
using Tolvek::Extensions::Task;
using Tolvek::Extensions::TaskCompletionSource;
using Tolvek::Extensions::TolvekExtensions;

// Drives the waiting routines on a clock that moves only when a test steps the engine, so minutes
// of game time need no real waiting. A typical test starts a routine on the host, which runs it up
// to its first wait at once, then advances to just before the deadline and just past it, reading a
// call counter each time. The host has no behaviour of its own and only carries the routines. Two
// derived fixtures add an animator and an audio source, and the last tests cover tasks and the
// internet check.
struct Host : engine::Component {};

// The engine is declared first because members are built in order and the host object is created
// while the fixture is being built. It is also destroyed last, after the log capture.
class TimedRoutinesTest : public ::testing::Test {
protected:
    engine::Engine eng;
    LogCapture log;
    Host& host = GameObject::Create("Host").AddComponent<Host>();
    int calls = 0;
    // Captures the fixture, so every copy handed to a routine raises the same counter. The counter
    // is not reset within a test, and later expectations in a test include earlier calls.
    std::function<void()> count = [this] { ++calls; };
};

TEST_F(TimedRoutinesTest, SimpleDelayWaitsInScaledTime) {
    host.StartRoutine(TolvekExtensions::SimpleDelay(2, count));
    // The checks sit 0.1 s, six frames, on either side of the deadline, so they do not depend on
    // which frame a sum of 1/60 s steps lands on.
    eng.RunFor(1.9);
    EXPECT_EQ(calls, 0);
    eng.RunFor(0.2);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimedRoutinesTest, SimpleDelayHoldsWhileTheGameIsPaused) {
    host.StartRoutine(TolvekExtensions::SimpleDelay(60, count));
    // Scaled time stands still at 0, so 120 engine seconds use up none of the 60 s wait. After the
    // pause the full 60 s are still due.
    Time::timeScale = 0;
    eng.RunFor(120);
    EXPECT_EQ(calls, 0);
    Time::timeScale = 1;
    eng.RunFor(59.9);
    EXPECT_EQ(calls, 0);
    eng.RunFor(0.2);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimedRoutinesTest, RealtimeDelayRunsThroughAPause) {
    host.StartRoutine(TolvekExtensions::SimpleRealtimeDelay(0.5f, count));
    // The same pause does not hold this delay, which follows unscaled time.
    Time::timeScale = 0;
    eng.RunFor(0.6);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimedRoutinesTest, WaitsShorterThanAFrameLastOneFrame) {
    // Seconds gives a false handle for such a short wait, yet the routine must still give up one
    // frame: nothing has run right after the start, and one step later the action has.
    EXPECT_FALSE(TolvekExtensions::Seconds(0.001f));
    host.StartRoutine(TolvekExtensions::SimpleDelay(0.001f, count));
    EXPECT_EQ(calls, 0);
    eng.Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(TimedRoutinesTest, SharesOneCachedWaitPerDuration) {
    const auto two = TolvekExtensions::Seconds(2);
    ASSERT_TRUE(two);
    // Compares the wait objects themselves, so equal durations share one object and
    // GetWaitForSeconds uses the same cache.
    EXPECT_EQ(two.wait, TolvekExtensions::Seconds(2).wait);
    EXPECT_EQ(two.wait, TolvekExtensions::GetWaitForSeconds(2).wait);
    EXPECT_NE(two.wait, TolvekExtensions::Seconds(2.5f).wait);
    EXPECT_FLOAT_EQ(two.wait->seconds(), 2);
    // The count is compared with itself and not with a fixed number, because the cache already
    // holds entries by now, at least those for 2 and 2.5 s.
    const size_t cached = TolvekExtensions::CachedWaitCount();
    TolvekExtensions::Seconds(2);
    EXPECT_EQ(TolvekExtensions::CachedWaitCount(), cached);
}

TEST_F(TimedRoutinesTest, ChangeStateAfterDelayShowsAtOnceAndHidesLater) {
    auto& panel = GameObject::Create("Panel");
    panel.SetActive(false);
    host.StartRoutine(TolvekExtensions::ChangeStateAfterDelay(panel, true, 2));
    // True before any frame has run, as the start of the routine already carries it to its first
    // wait.
    EXPECT_TRUE(panel.activeSelf());
    eng.RunFor(1.9);
    EXPECT_TRUE(panel.activeSelf());
    eng.RunFor(0.2);
    EXPECT_FALSE(panel.activeSelf());

    // The game is stopped, so only unscaled time can end this wait and hide the panel again.
    Time::timeScale = 0;
    host.StartRoutine(TolvekExtensions::ChangeStateAfterDelayRealtime(panel, true, 1));
    eng.RunFor(1.1);
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(TimedRoutinesTest, ChangeStateAfterDelayOfADestroyedObjectTouchesNothing) {
    auto& panel = GameObject::Create("Panel");
    host.StartRoutine(TolvekExtensions::ChangeStateAfterDelay(panel, true, 1));
    // Destroys the panel while the routine is still waiting to use it. When the wait is over, the
    // routine has to end with one logged error instead of changing a dead object.
    engine::Destroy(panel);
    eng.RunFor(1.5);
    EXPECT_EQ(log.count("A routine ended with an error"), 1);
}

TEST_F(TimedRoutinesTest, CountdownWaitsWholeSeconds) {
    // A whole number and a single action select the variant that waits in seconds; the variants
    // with a float and two actions, tested further down, tick every frame.
    host.StartRoutine(TolvekExtensions::Countdown(host, 3, count));
    eng.RunFor(2.9);
    EXPECT_EQ(calls, 0);
    eng.RunFor(0.2);
    EXPECT_EQ(calls, 1);

    host.StartRoutine(TolvekExtensions::Countdown(host, 0, count));
    EXPECT_EQ(calls, 2);  // at once, before any frame

    host.StartRoutine(TolvekExtensions::CountupRoutine(host, 2, count));
    eng.RunFor(1.9);
    EXPECT_EQ(calls, 2);
    eng.RunFor(0.2);
    EXPECT_EQ(calls, 3);
}

TEST_F(TimedRoutinesTest, WhileRunsEachFrameThenTheAfterAction) {
    eng.Step();  // a frame has passed, so the first step adds a real frame time
    int ticks = 0;
    int ticksWithoutAfter = 0;
    // Both loops see the same frames, so their counts can be compared directly. The half second is
    // 30 frames, give or take one for float rounding in the sum. Only the first loop has an after
    // action, which makes calls 1.
    host.StartRoutine(TolvekExtensions::While(host, 0.5f, [&] { ++ticks; }, count));
    host.StartRoutine(TolvekExtensions::While(host, 0.5f, [&] { ++ticksWithoutAfter; }));
    eng.RunFor(1);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(ticks, 30, 1);                    // 0.5 s of 1/60 s frames
    EXPECT_EQ(ticksWithoutAfter, ticks + 1);      // once more instead of the after action
}

TEST_F(TimedRoutinesTest, WaitWhileRunsThePreActionUntilTheConditionFails) {
    int frames = 0;
    int pre = 0;
    host.StartRoutine(TolvekExtensions::WaitWhile(host, [&] { return frames < 5; }, [&] { ++pre; }, count));
    // The counter goes up after each step, so the first step still sees 0. Raising it before the
    // step would cost one run of the pre-action.
    for (; frames < 10; ++frames) eng.Step();
    EXPECT_EQ(pre, 6);  // once when started, then in the frames that see 0..4
    EXPECT_EQ(calls, 1);

    int forever = 0;
    // A plain bool is fixed at the call and cannot change later, so true never ends: one run at
    // the start and one in each of 100 frames.
    host.StartRoutine(TolvekExtensions::WaitWhile(host, true, [&] { ++forever; }, count));
    eng.RunFrames(100);
    EXPECT_EQ(forever, 101);
    EXPECT_EQ(calls, 1);
    host.StartRoutine(TolvekExtensions::WaitWhile(host, false, [&] { ++forever; }, count));
    // With false there is nothing to wait for, and the after action runs inside StartRoutine.
    EXPECT_EQ(calls, 2);
}

TEST_F(TimedRoutinesTest, LerpMoveToMovesEvenlyAndEndsExactlyOnTheTarget) {
    auto& truck = GameObject::Create("Truck");
    truck.transform().SetPosition({0, 0, 0});
    host.StartRoutine(TolvekExtensions::LerpMoveTo(truck.transform(), {10, 0, -4}, 1));
    eng.RunFor(0.5);
    // The tolerances allow for a frame more or less: one frame moves x by 10 / 60, about 0.17, and
    // z by about 0.07.
    EXPECT_NEAR(truck.transform().position().x, 5, 0.25f);
    EXPECT_NEAR(truck.transform().position().z, -2, 0.1f);
    eng.RunFor(1);
    // Exact equality is intended. Adding up frame times seldom hits 1 s exactly, so the routine
    // has to finish by setting the target itself.
    EXPECT_EQ(truck.transform().position(), (engine::Vector3{10, 0, -4}));
}

TEST_F(TimedRoutinesTest, LerpRotateToAnglesEndsOnTheTarget) {
    auto& wheel = GameObject::Create("Wheel");
    host.StartRoutine(TolvekExtensions::LerpRotateTo(wheel.transform(), 0, 90, 0, 1));
    eng.RunFor(0.5);
    // One frame turns 90 / 60 = 1.5 degrees, within the tolerance of 2.
    EXPECT_NEAR(wheel.transform().localEulerAngles().y, 45, 2);
    eng.RunFor(1);
    EXPECT_EQ(wheel.transform().localRotation(), engine::Quaternion::Euler(0, 90, 0));
}

TEST_F(TimedRoutinesTest, LerpRotateToARotationApproachesWithoutASnap) {
    auto& wheel = GameObject::Create("Wheel");
    const auto target = engine::Quaternion::Euler(0, 90, 0);
    host.StartRoutine(TolvekExtensions::LerpRotateTo(wheel.transform(), target, 1));
    eng.RunFor(1.5);
    const auto q = wheel.transform().localRotation();
    // For unit quaternions the dot product is the cosine of half the angle between them, so 1
    // means the same rotation. The limits below therefore leave the wheel somewhere between about
    // 0.5 and 52 degrees from its target.
    const float dot = q.x * target.x + q.y * target.y + q.z * target.z + q.w * target.w;
    EXPECT_GT(dot, 0.9f);
    EXPECT_LT(dot, 0.99999f);  // eased towards the target, never set onto it
}

TEST_F(TimedRoutinesTest, FrameCountdownsTickWithTheTimeLeft) {
    // Lets one frame pass first, for the same reason as in the While test.
    eng.Step();
    std::vector<float> remaining;
    std::vector<float> elapsed;
    int plainTicks = 0;
    // The type of the callback picks the variant: one that takes a float receives the time left
    // and also a final tick at or below zero.
    host.StartRoutine(TolvekExtensions::Countdown(host, 0.1f, [&](float r) { remaining.push_back(r); }, count));
    host.StartRoutine(TolvekExtensions::Countdown(host, 0.1f, [&] { ++plainTicks; }, count));
    // Counts the other way, from 0 up, and its last tick is the only one to reach the duration.
    host.StartRoutine(TolvekExtensions::Countup(host, 0.1f, [&](float e) { elapsed.push_back(e); }, count));
    eng.RunFor(0.5);
    EXPECT_EQ(calls, 3);

    // At least six ticks are expected from 0.1 s at 60 frames per second. The assertion also
    // guards front(), back() and the size() - 2 index below.
    ASSERT_GE(remaining.size(), 6u);
    // The first tick comes before any time is taken off, so it shows the full duration.
    EXPECT_FLOAT_EQ(remaining.front(), 0.1f);
    EXPECT_LE(remaining.back(), 0.0f);  // the final tick
    EXPECT_GT(remaining[remaining.size() - 2], 0.0f);
    EXPECT_EQ(plainTicks, int(remaining.size()) - 1);  // no final tick

    EXPECT_EQ(elapsed.front(), 0.0f);
    EXPECT_GE(elapsed.back(), 0.1f);
    EXPECT_LT(elapsed[elapsed.size() - 2], 0.1f);
}

// Adds an animator resting in Idle, with Run as the state to wait for. Run lasts 0.5 s and Idle 1
// s, so a wait that looks at the wrong state ends at the wrong time.
class AnimationWaitTest : public TimedRoutinesTest {
protected:
    // GoogleTest calls this after the fixture is built, so the animator already exists.
    void SetUp() override {
        animator.AddState("Idle", 1.0f);
        animator.AddState("Run", 0.5f);
        animator.Play("Idle");
    }
    Animator& animator = GameObject::Create("Cow").AddComponent<Animator>();
    // The hash covers the full path with the layer name, whereas the variants that take a string
    // are given just "Run".
    const int runHash = Animator::StringToHash("Base Layer.Run");
};

TEST_F(AnimationWaitTest, WaitsForTheNamedStateToPlayThrough) {
    // Three variants wait side by side and share the counter, so 3 at the end means that each one
    // completed. Two seconds in Idle, twice its length, must not satisfy any of them.
    host.StartRoutine(TolvekExtensions::WaitForAnimation(host, animator, "Run", 0, count));
    host.StartRoutine(TolvekExtensions::WaitForAnimation(host, animator, runHash, count));
    host.StartRoutine(TolvekExtensions::WaitForAnimation(animator, "Run", count));
    eng.RunFor(2);
    EXPECT_EQ(calls, 0);
    animator.Play("Run");
    // 0.4 s and then 0.6 s lie on either side of the 0.5 s that Run lasts.
    eng.RunFor(0.4);
    EXPECT_EQ(calls, 0);
    eng.RunFor(0.2);
    EXPECT_EQ(calls, 3);
}

TEST_F(AnimationWaitTest, WaitsTheCurrentStateLengthAfterTheStartAction) {
    // This variant does not look for the name it is given. It runs the start action and then waits
    // for the length of the state now playing, here the 0.5 s of Run.
    host.StartRoutine(TolvekExtensions::WaitForAnimation(animator, "ignored", [&] { animator.Play("Run"); }, count));
    eng.RunFor(0.45);
    EXPECT_EQ(calls, 0);
    eng.RunFor(0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimationWaitTest, GivesUpWithAnErrorWhenTheStateNeverStarts) {
    // A ten second blend outlasts the whole test, so the animator is in transition for the entire
    // wait. That is 60 frames up to the timeout, hence well over 30 log lines.
    animator.CrossFade("Idle", 10);
    host.StartRoutine(TolvekExtensions::WaitForAnimation(host, animator, runHash, count, 0, 1.0f));
    eng.RunFor(2);
    // A timeout does not run the completion action, unlike the audio wait below.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.contains("Timeout waiting for animation hash " + std::to_string(runHash) + " to start"));
    EXPECT_GT(log.count("Animator is in transition..."), 30);
}

TEST_F(AnimationWaitTest, CompletesWhenTheStatePlaysOutOrChangesWithinTheTimeout) {
    host.StartRoutine(TolvekExtensions::WaitForAnimation(host, animator, runHash, count, 0, 5.0f));
    animator.Play("Run");
    eng.RunFor(0.6);
    EXPECT_EQ(calls, 1);

    // Run is already playing when the wait begins, so the routine sees its target at once. The
    // switch to Idle in the next line then counts as leaving it.
    animator.Play("Run");
    host.StartRoutine(TolvekExtensions::WaitForAnimation(host, animator, runHash, count, 0, 5.0f));
    animator.Play("Idle");
    eng.Step();
    EXPECT_EQ(calls, 2);  // the state left: counts as done

    animator.Play("Run");
    // Run has started, so only the wait for its end can time out. This one gives up without the
    // action and without an error, while a state that never starts does log one.
    animator.speed = 0;  // never finishes
    host.StartRoutine(TolvekExtensions::WaitForAnimation(host, animator, runHash, count, 0, 1.0f));
    eng.RunFor(2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 0);  // the second timeout is silent
}

TEST_F(AnimationWaitTest, DebugWaitReportsItsProgress) {
    const std::string hash = std::to_string(runHash);
    host.StartRoutine(TolvekExtensions::WaitForAnimationWithDebug(host, animator, runHash, count, 0, 5.0f));
    // Half a second in Idle comes first, so that the line about the start must mark the change to
    // Run and not the start of the routine.
    eng.RunFor(0.5);
    animator.Play("Run");
    eng.RunFor(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.count("Target animation " + hash + " started"), 1);
    // Run lasts about 30 frames with one progress line each, so 20 leaves room.
    EXPECT_GT(log.count("Animation progress: "), 20);
    EXPECT_EQ(log.count("Animation " + hash + " completed"), 1);

    log.clear();
    animator.Play("Run");
    host.StartRoutine(TolvekExtensions::WaitForAnimationWithDebug(host, animator, runHash, count, 0, 5.0f));
    // Leaving the state early is a failure for the debug variant: calls stays at 1, although the
    // plain wait above completes in the same situation.
    animator.Play("Idle");
    eng.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.contains("Animation changed unexpectedly. Current hash: " + std::to_string(Animator::StringToHash("Base Layer.Idle"))));

    log.clear();
    // Idle is playing and Run never begins, so the wait for the start uses up its 0.5 s.
    host.StartRoutine(TolvekExtensions::WaitForAnimationWithDebug(host, animator, runHash, count, 0, 0.5f));
    eng.RunFor(1);
    EXPECT_TRUE(log.contains("Timeout waiting for animation " + hash + " to start"));
}

TEST_F(AnimationWaitTest, ClipLengthWaitCountsFromTheFirstSightOfTheState) {
    // The clip length 0.3 replaces the state's own 0.5 s. The second spent in Idle does not count
    // towards it: after Run begins, 0.25 s is too early and 0.35 s is enough.
    host.StartRoutine(TolvekExtensions::WaitForAnimationWithDebug(host, animator, runHash, 0.3f, count, 0, 5.0f));
    eng.RunFor(1);
    animator.Play("Run");
    eng.RunFor(0.25);
    EXPECT_EQ(calls, 0);
    eng.RunFor(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.contains("Layer 0 - Hash: " + std::to_string(runHash) + ", NormalizedTime: 0."));
    // Elapsed is measured from the start of the routine, so it already reads about 1.0 s when Run
    // is first seen.
    EXPECT_TRUE(log.contains(", InTransition: False, Elapsed: 1.0"));

    animator.Play("Run");
    // Started during Run and then switched away, so the change comes before the 0.3 s are over: it
    // is logged and the action does not run.
    host.StartRoutine(TolvekExtensions::WaitForAnimationWithDebug(host, animator, runHash, 0.3f, count, 0, 5.0f));
    animator.Play("Idle");
    eng.Step();
    EXPECT_TRUE(log.contains("Animation changed to hash " + std::to_string(Animator::StringToHash("Base Layer.Idle")) + " before completion"));
    EXPECT_EQ(calls, 1);
}

// Adds a silent source and a one second clip. The clip is shared, so the comparisons with
// source.clip test for the same object, not for equal contents.
class AudioWaitTest : public TimedRoutinesTest {
protected:
    AudioSource& source = GameObject::Create("Radio").AddComponent<AudioSource>();
    std::shared_ptr<AudioClip> horn = std::make_shared<AudioClip>(AudioClip{"Horn", 1.0f});
};

TEST_F(AudioWaitTest, WaitsForTheClipToStartAndFinish) {
    source.clip = horn;
    // Begins before playback, so the routine must first wait for the source to start. Testing only
    // whether it is playing would take the silent source for a finished one.
    host.StartRoutine(TolvekExtensions::WaitForAudio(host, source, count, 10));
    eng.RunFor(0.5);
    source.Play();
    // Playback began at 0.5 s; 0.9 s later the clip is still running, and 1.1 s later it is over.
    eng.RunFor(0.9);
    EXPECT_EQ(calls, 0);
    eng.RunFor(0.2);
    EXPECT_EQ(calls, 1);
}

TEST_F(AudioWaitTest, GivesUpAfterTheTimeoutButStillCompletes) {
    source.clip = horn;
    source.Play();
    // The timeout of 0.3 s is shorter than the clip. The action runs all the same, so callers
    // cannot take it as proof that the clip was heard to the end.
    host.StartRoutine(TolvekExtensions::WaitForAudio(host, source, count, 0.3f));
    eng.RunFor(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.contains("WaitForAudio timed out."));
}

TEST_F(AudioWaitTest, WarnsAndEndsWithoutASource) {
    // Without a source the routine ends with a warning and leaves the action out, which differs
    // from a timeout.
    host.StartRoutine(TolvekExtensions::WaitForAudio(host, nullptr, count, 1));
    eng.Step();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.contains("WaitForAudio failed: AudioSource is null."));
}

TEST_F(AudioWaitTest, PlayClipAndWaitReportsTheEndOfTheClip) {
    TolvekExtensions::PlayClipAndWait(source, horn, host, count);
    // Playback has begun by the time the call returns; only the end is reported later.
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.clip, horn);
    eng.RunFor(1.1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.contains("AudioClip has finished playing."));

    log.clear();
    // Each call lacks one of source, clip and host. Each logs its own error, and the last leaves
    // the valid source silent because the host is checked before playing.
    TolvekExtensions::PlayClipAndWait(nullptr, horn, host, count);
    TolvekExtensions::PlayClipAndWait(source, nullptr, host, count);
    TolvekExtensions::PlayClipAndWait(source, horn, nullptr, count);
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 3);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioWaitTest, StopsOnlyTheClipAskedFor) {
    auto other = std::make_shared<AudioClip>(AudioClip{"Moo", 2.0f});
    TolvekExtensions::PlayAudioClip(source, horn);
    // The clip named here is not the one assigned, so the call must leave the source alone.
    TolvekExtensions::StopAudioClip(source, other);
    EXPECT_TRUE(source.isPlaying());
    TolvekExtensions::StopAudioClip(source, horn);
    EXPECT_FALSE(source.isPlaying());
    // Stopping also takes the clip off the source.
    EXPECT_EQ(source.clip, nullptr);

    TolvekExtensions::PlayAudioClip(source, other);
    // With no clip named, whatever is playing is stopped.
    TolvekExtensions::StopAudioClip(source);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.clip, nullptr);

    TolvekExtensions::PlayAudioClip(nullptr, horn);
    TolvekExtensions::PlayAudioClip(source, nullptr);
    TolvekExtensions::StopAudioClip(nullptr);
    EXPECT_TRUE(log.contains("PlayAudioClip: the AudioSource is missing"));
    EXPECT_TRUE(log.contains("PlayAudioClip: the AudioClip is missing"));
    EXPECT_TRUE(log.contains("StopAudioClip: the AudioSource is missing"));
}

TEST_F(TimedRoutinesTest, LoopsAParticleEffectWithADelayBetweenPlays) {
    auto& dust = GameObject::Create("Dust").AddComponent<engine::ParticleSystem>();
    dust.duration = 1;
    // With no host to run the loop, the effect is not even played once.
    TolvekExtensions::PlayParticleWithLoopDelay(dust, nullptr, 0.5f);
    EXPECT_EQ(dust.playCount(), 0);
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 1);

    // The first play is immediate, and then a cycle lasts 1 s of effect plus 0.5 s of pause, so
    // plays fall at 0, 1.5, 3 and 4.5 s. The checks at 1.2, 1.6 and 4.6 s therefore find 1, 2 and
    // 4 plays.
    TolvekExtensions::PlayParticleWithLoopDelay(dust, host, 0.5f);
    EXPECT_EQ(dust.playCount(), 1);
    eng.RunFor(1.2);
    EXPECT_FALSE(dust.isPlaying());
    eng.RunFor(0.4);
    EXPECT_EQ(dust.playCount(), 2);
    eng.RunFor(3);
    EXPECT_EQ(dust.playCount(), 4);
}

TEST_F(TimedRoutinesTest, AsRoutineWaitsForTheTaskAndSurfacesItsFailure) {
    TaskCompletionSource<int> source;
    // Takes everything as parameters by value, because a coroutine copies those into its own
    // frame. Captures would stay in the lambda object and be gone if the routine outlived it.
    auto routine = [](Task<int> task, std::function<void()> after) -> engine::Routine {
        co_await TolvekExtensions::AsRoutine(task);
        after();
    };
    host.StartRoutine(routine(source.task(), count));
    eng.RunFrames(10);
    EXPECT_EQ(calls, 0);
    source.SetResult(5);
    // The routine notices the finished task when a frame runs, so the step is needed before calls
    // is checked.
    eng.Step();
    EXPECT_EQ(calls, 1);

    TaskCompletionSource<> failing;
    // Run directly as a routine, so the task's exception leaves it unhandled and the engine logs
    // its message.
    host.StartRoutine(TolvekExtensions::AsRoutine(failing.task()));
    failing.SetException(std::make_exception_ptr(std::runtime_error("boom")));
    eng.Step();
    EXPECT_TRUE(log.contains("A routine ended with an error: boom"));
}

TEST_F(TimedRoutinesTest, ForgetPassesAFailureToTheHandlerOnTheMainThread) {
    TaskCompletionSource<int> source;
    std::string seen;
    TolvekExtensions::Forget(source.task(), [&](std::exception_ptr e) {
        // An exception_ptr cannot be read directly; rethrowing it is the standard way to reach the
        // message.
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            seen = ex.what();
        }
    });
    source.SetException(std::make_exception_ptr(std::runtime_error("no network")));
    EXPECT_EQ(seen, "");  // delivered in the next frame, not inside the completing call
    eng.Step();
    EXPECT_EQ(seen, "no network");

    TaskCompletionSource<> unhandled;
    // With no handler the failure must still show up, so it goes to the log.
    TolvekExtensions::Forget(unhandled.task());
    unhandled.SetException(std::make_exception_ptr(std::runtime_error("lost")));
    eng.Step();
    EXPECT_TRUE(log.contains("A forgotten task failed: lost"));

    TolvekExtensions::Forget(TolvekExtensions::AsCompletedTask(3));
    eng.Step();
    // The single error is the one without a handler. Neither the handled failure nor the completed
    // task may add another.
    EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 1);
}

TEST_F(TimedRoutinesTest, CompletedTasksHoldTheirValue) {
    const Task<std::string> task = TolvekExtensions::AsCompletedTask(std::string("hay"));
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_EQ(task.Result(), "hay");
    TaskCompletionSource<int> pending;
    // Asking an unfinished task for its result throws instead of blocking.
    EXPECT_THROW(pending.task().Result(), std::logic_error);
    EXPECT_TRUE(pending.SetResult(1));
    // A task can be settled once. The second attempt reports false and the first value stays.
    EXPECT_FALSE(pending.SetResult(2));
    EXPECT_EQ(pending.task().Result(), 1);
}

TEST_F(TimedRoutinesTest, GatesCallsOnInternetReachability) {
    using engine::Application;
    using engine::NetworkReachability;
    std::vector<std::string> calledLog;
    // The text is copied into the returned closure, since the parameter is gone once this lambda
    // returns; the list itself is shared by reference.
    auto note = [&](std::string what) { return [&calledLog, what] { calledLog.push_back(what); }; };
    // Calls both of its callbacks, so the list shows that each was passed on and in the right
    // place.
    auto ad = [&](std::function<void()> reward, std::function<void()> notAvailable) {
        calledLog.push_back("ad");
        reward();
        notAvailable();
    };
    for (auto reach : {NetworkReachability::ReachableViaLocalAreaNetwork, NetworkReachability::ReachableViaCarrierDataNetwork,
                       NetworkReachability::NotReachable}) {
        Application::internetReachability = reach;
        calledLog.clear();
        TolvekExtensions::MethodWithInternetReachability(note("method"));
        TolvekExtensions::MethodWithInternetReachability(note("with"), note("without"));
        TolvekExtensions::MethodWithInternetReachability(ad, note("reward"), note("noInternet"), note("notAvailable"));
        // Offline, the first call leaves no trace because it has no fallback, and the others run
        // only theirs. Comparing whole lists also fixes the order and rules out extra calls.
        const std::vector<std::string> expected = reach == NetworkReachability::NotReachable
                                                      ? std::vector<std::string>{"without", "noInternet"}
                                                      : std::vector<std::string>{"method", "with", "ad", "reward", "notAvailable"};
        EXPECT_EQ(calledLog, expected) << int(reach);
    }
}

}  // namespace
