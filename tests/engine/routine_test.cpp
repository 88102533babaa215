// Routines: timing on the virtual clock, stopping with the host, nesting.
#include <gtest/gtest.h>

#include "engine/dispatcher.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/routine_scheduler.h"

using namespace engine;

namespace {

// Runs coroutines on the engine's virtual clock and watches them through counters and vectors
// owned by the tests. The small coroutines suspend on one kind of wait and then write through the
// pointer they were given, so the locals behind those pointers must live as long as frames are
// run. A test starts a routine on the empty Host component, which runs it to its first wait, and
// then advances frames or seconds to resume it. The Dispatcher tests use the same clock for plain
// callbacks.
struct Host : Component {};

Routine waitScaled(double seconds, int* done) {
    co_await Wait::Seconds(seconds);
    ++*done;
}

Routine waitReal(double seconds, int* done) {
    co_await Wait::Realtime(seconds);
    ++*done;
}

// Counts before it waits, so the total is 1 straight after the start and grows by one per resume.
// It has no end of its own and runs until something stops it.
Routine countFrames(int* frames) {
    for (;;) {
        ++*frames;
        co_await Wait::NextFrame();
    }
}

Routine child(std::vector<int>* order) {
    order->push_back(2);
    co_await Wait::Seconds(0.5);
    order->push_back(3);
}

// The numbers pushed here and in child() spell the expected order: 1, then the child's 2 and 3
// around its wait, then 4.
Routine parent(std::vector<int>* order) {
    order->push_back(1);
    co_await child(order);
    order->push_back(4);
}

// Throws after the first wait, so the error comes up while a frame resumes the routine and not
// inside StartRoutine.
Routine fails() {
    co_await Wait::NextFrame();
    throw std::runtime_error("routine broke");
}

}  // namespace

TEST(Routines, RunAtOnceUpToTheirFirstWait) {
    Engine eng;
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    int frames = 0;
    host.StartRoutine(countFrames(&frames));
    EXPECT_EQ(frames, 1);
    eng.RunFrames(3);
    EXPECT_EQ(frames, 4) << "resumed exactly once per frame";
}

TEST(Routines, AScaledWaitHoldsAtTimeScaleZeroAndARealtimeWaitDoesNot) {
    Engine eng;
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    int scaled = 0, real = 0;
    Time::timeScale = 0.0f;
    host.StartRoutine(waitScaled(1.0, &scaled));
    host.StartRoutine(waitReal(1.0, &real));
    // Three seconds outlast both 1 s waits, but at scale 0 no game time passes for the scaled one.
    eng.RunFor(3.0);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    Time::timeScale = 1.0f;
    // The extra 0.05 s is three frames of margin against rounding.
    eng.RunFor(1.05);
    EXPECT_EQ(scaled, 1);
}

TEST(Routines, AScaledWaitEndsInTheFirstFrameItsTimeHasPassed) {
    Engine eng;  // 1/60 s frames
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    int done = 0;
    host.StartRoutine(waitScaled(0.5, &done));
    // 0.5 s is 30 frames. 29 frames (0.483 s) fall short and 31 (0.517 s) are past it; frame 30
    // itself is left out because rounding could decide it either way.
    eng.RunFrames(29);
    EXPECT_EQ(done, 0);
    eng.RunFrames(2);
    EXPECT_EQ(done, 1);
}

TEST(Routines, ARoutineStopsWhenItsHostIsDeactivatedOrDestroyed) {
    Engine eng;
    auto& a = GameObject::Create("A");
    auto& b = GameObject::Create("B");
    int framesA = 0, framesB = 0;
    a.AddComponent<Host>().StartRoutine(countFrames(&framesA));
    b.AddComponent<Host>().StartRoutine(countFrames(&framesB));
    a.SetActive(false);
    Destroy(b);
    eng.RunFrames(5);
    EXPECT_EQ(framesA, 1);
    EXPECT_EQ(framesB, 1);
    // Stopped routines must leave the scheduler, not just stay suspended in it.
    EXPECT_EQ(eng.scheduler().Count(), 0u);
}

TEST(Routines, AHandleStopsItsRoutineAndStoppingTwiceIsHarmless) {
    Engine eng;
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    int frames = 0;
    RoutineHandle handle = host.StartRoutine(countFrames(&frames));
    EXPECT_TRUE(handle.running());
    handle.Stop();
    handle.Stop();
    eng.RunFrames(3);
    EXPECT_FALSE(handle.running());
    EXPECT_EQ(frames, 1);
}

TEST(Routines, StartingOnAnInactiveObjectIsRefusedWithALine) {
    Engine eng;
    LogCapture log;
    auto& go = GameObject::Create("Hidden");
    auto& host = go.AddComponent<Host>();
    go.SetActive(false);
    int done = 0;
    EXPECT_FALSE(host.StartRoutine(waitScaled(0.1, &done)).running());
    EXPECT_TRUE(log.contains("inactive"));
}

TEST(Routines, AnAwaitedRoutineRunsToItsEndInsideItsCaller) {
    Engine eng;
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    std::vector<int> order;
    host.StartRoutine(parent(&order));
    // StartRoutine has already returned here: the parent ran into the child, and both stand at the
    // child's 0.5 s wait.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    eng.RunFor(0.6);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Routines, AnErrorEndsOnlyItsRoutineWithALine) {
    Engine eng;
    LogCapture log;
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    host.StartRoutine(fails());
    eng.RunFrames(2);
    EXPECT_TRUE(log.contains("routine broke"));
    EXPECT_EQ(eng.scheduler().Count(), 0u);
}

TEST(Routines, UntilResumesInTheFirstFrameItsConditionHolds) {
    Engine eng;
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    bool flag = false;
    int done = 0;
    // The pointers are parameters, not captures: the closure is a temporary that dies with this
    // statement, while parameters are kept in the coroutine's own frame.
    host.StartRoutine([](bool* f, int* d) -> Routine {
        co_await Wait::Until([f] { return *f; });
        ++*d;
    }(&flag, &done));
    eng.RunFrames(3);
    EXPECT_EQ(done, 0);
    flag = true;
    eng.Step();
    EXPECT_EQ(done, 1);
}

TEST(Dispatcher, PostedWorkRunsInTheNextFrameNeverInsideThePostingCall) {
    Engine eng;
    int runs = 0;
    Dispatcher::Post([&] {
        ++runs;
        // Posted while the queue is being run, so it must wait for the next frame. Draining until
        // empty would give 2 after the first Step.
        Dispatcher::Post([&] { ++runs; });
    });
    EXPECT_EQ(runs, 0);
    eng.Step();
    EXPECT_EQ(runs, 1);
    eng.Step();
    EXPECT_EQ(runs, 2);
}

TEST(Dispatcher, DelayedWorkWaitsForRealTimeWhateverTheTimeScale) {
    Engine eng;
    Time::timeScale = 0.0f;
    int runs = 0;
    Dispatcher::PostAfterRealtime(0.5, [&] { ++runs; });
    eng.RunFor(0.45);
    EXPECT_EQ(runs, 0);
    eng.RunFor(0.1);
    EXPECT_EQ(runs, 1);
}

TEST(Routines, APredicateThatOwnsWhatItCapturesReleasesItExactlyOnce) {
    Engine eng;
    auto& host = GameObject::Create("Host").AddComponent<Host>();
    auto shared = std::make_shared<int>(0);
    // The value moves both waits on: at 0 the Until holds, at 1 it ends and the While begins, at 2
    // the routine finishes.
    host.StartRoutine([](std::shared_ptr<int> value) -> Routine {
        auto ready = [value] { return *value > 0; };
        co_await Wait::Until(ready);
        auto busy = [value] { return *value < 2; };
        co_await Wait::While(busy);
    }(shared));
    *shared = 1;
    eng.RunFrames(2);
    *shared = 2;
    eng.RunFrames(2);
    EXPECT_EQ(eng.scheduler().Count(), 0u);
    // Only the test's own pointer may be left; a predicate copy that was never released would make
    // this 2 or more.
    EXPECT_EQ(shared.use_count(), 1);
}
