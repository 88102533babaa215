// Signals: order, self-releasing connections, changes during emission, one-shot and deferred delivery.
#include "engine/signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"

using namespace engine;

// Pins down what a Signal promises: call order, what an emission does when the list changes under
// it, one-shot and deferred delivery, and the same rules under many threads. Callbacks count or
// append into locals, which are compared after Emit returns. A Connection cuts its callback when
// destroyed, so tests keep handles in variables or call Release to leave the callback attached.
// Deferred callbacks run in an engine's frames, so those tests also create an Engine and step it.
TEST(Signal, ConnectionsRunInTheOrderMadeWithTheEmittedArguments) {
    Signal<int, const std::string&> signal;
    std::vector<std::string> heard;
    Connection a = signal.Connect([&](int n, const std::string& s) { heard.push_back("a" + std::to_string(n) + s); });
    Connection b = signal.Connect([&](int n, const std::string& s) { heard.push_back("b" + std::to_string(n) + s); });
    signal.Emit(7, "x");
    EXPECT_EQ(heard, (std::vector<std::string>{"a7x", "b7x"}));
    EXPECT_EQ(signal.size(), 2u);
}

TEST(Signal, AConnectionCutsItselfWhenDestroyedAndAReleasedOneLivesOnUntilCutById) {
    Signal<> signal;
    int scoped = 0, released = 0;
    uint64_t releasedId = 0;
    {
        Connection c = signal.Connect([&] { ++scoped; });
        // Release empties the temporary handle, so its destruction cuts nothing, and returns the
        // id that is from now on the way to cut this callback. It hears both emissions, the scoped
        // one only the first.
        releasedId = signal.Connect([&] { ++released; }).Release();
        signal.Emit();
    }
    signal.Emit();
    EXPECT_EQ(scoped, 1);
    EXPECT_EQ(released, 2);
    EXPECT_NE(releasedId, 0u);

    signal.Disconnect(releasedId);
    signal.Emit();
    EXPECT_EQ(released, 2);
    EXPECT_TRUE(signal.empty());
}

TEST(Signal, AMovedConnectionCutsOnlyOnceAndAssignmentCutsWhatItReplaces) {
    Signal<> signal;
    int first = 0, second = 0;
    Connection c = signal.Connect([&] { ++first; });
    Connection moved = std::move(c);
    EXPECT_FALSE(c.connected());
    EXPECT_TRUE(moved.connected());
    // The assignment cuts the first callback before anything is emitted, so it stays at 0 and one
    // connection is left.
    moved = signal.Connect([&] { ++second; });
    signal.Emit();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(signal.size(), 1u);
}

TEST(Signal, AnEmptyFunctionConnectsNothing) {
    Signal<> signal;
    Connection c = signal.Connect(nullptr);
    EXPECT_FALSE(c.connected());
    // Id 0 means no connection, which is why a real released id is checked to differ from 0.
    EXPECT_EQ(c.Release(), 0u);
    EXPECT_TRUE(signal.empty());
    signal.Emit();
}

TEST(Signal, AConnectionMadeDuringAnEmissionIsFirstCalledByTheNextOne) {
    Signal<> signal;
    int late = 0;
    // Keeps the new connection alive after the callback returns; a local handle would cut it
    // before it was ever called.
    std::optional<Connection> lateConnection;
    Connection c = signal.Connect([&] {
        // Connects only once. Without the test, the second emission would replace the connection
        // made in the first.
        if (!lateConnection) lateConnection = signal.Connect([&] { ++late; });
    });
    signal.Emit();
    EXPECT_EQ(late, 0);
    signal.Emit();
    EXPECT_EQ(late, 1);
}

TEST(Signal, AConnectionCutDuringAnEmissionBeforeItIsReachedIsSkipped) {
    Signal<> signal;
    std::vector<int> order;
    // Declared ahead of `first` so the lambda can refer to it, but filled afterwards so that it is
    // second in call order.
    Connection second;
    Connection first = signal.Connect([&] {
        order.push_back(1);
        second.Disconnect();
    });
    second = signal.Connect([&] { order.push_back(2); });
    Connection third = signal.Connect([&] { order.push_back(3); });
    signal.Emit();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST(Signal, AConnectionMayDestroyTheSignalItIsCalledFrom) {
    auto signal = std::make_unique<Signal<>>();
    int after = 0;
    // Emit is still running on the signal that this callback destroys. Release is needed because a
    // discarded handle would cut the callback at once.
    signal->Connect([&] { signal.reset(); }).Release();
    signal->Connect([&] { ++after; }).Release();
    signal->Emit();
    EXPECT_EQ(signal, nullptr);
    // The list the emission took was kept alive, but destroying the signal cut the rest.
    EXPECT_EQ(after, 0);
}

TEST(Signal, AConnectionThatOutlivesItsSignalCutsNothing) {
    Connection c;
    {
        Signal<> signal;
        c = signal.Connect([] {});
        EXPECT_TRUE(c.connected());
    }
    EXPECT_FALSE(c.connected());
    // The handle must know that its signal is gone: both this call and its destructor run after
    // the signal's end.
    c.Disconnect();
}

TEST(Signal, AnExceptionEndsTheEmissionAndReachesTheCaller) {
    Signal<> signal;
    int later = 0;
    // Connected first, so it throws before `b` is reached.
    Connection a = signal.Connect([] { throw std::runtime_error("boom"); });
    Connection b = signal.Connect([&] { ++later; });
    EXPECT_THROW(signal.Emit(), std::runtime_error);
    EXPECT_EQ(later, 0);
}

TEST(Signal, AOneShotConnectionRunsOnceEvenWhenItEmitsTheSignalAgain) {
    Signal<> signal;
    int runs = 0;
    Connection once = signal.Connect(
        [&] {
            ++runs;
            // The connection has to be cut before its callback runs; cutting it afterwards would
            // let this nested Emit call it again without end.
            signal.Emit();
        },
        ConnectFlags::OneShot);
    signal.Emit();
    signal.Emit();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(once.connected());
    EXPECT_TRUE(signal.empty());
}

TEST(Signal, ADeferredConnectionHearsCopiesOfTheArgumentsInALaterFrame) {
    Engine eng;
    Signal<const std::string&> signal;
    std::vector<std::string> heard;
    Connection c = signal.Connect([&](const std::string& s) { heard.push_back(s); }, ConnectFlags::Deferred);
    {
        std::string word = "first";
        signal.Emit(word);
        // The signal passes a reference, so a queued call that kept it would hear "changed", or
        // read a dead string once this block ends.
        word = "changed";
    }
    signal.Emit("second");
    EXPECT_TRUE(heard.empty());
    eng.Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
}

TEST(Signal, ADeferredCallWhoseConnectionWasCutBeforeTheFrameIsDropped) {
    Engine eng;
    int runs = 0;
    {
        Signal<> signal;
        Connection c = signal.Connect([&] { ++runs; }, ConnectFlags::Deferred);
        signal.Emit();
        // The call posted just above is still waiting and must be dropped; the next Emit finds
        // nobody to post for.
        c.Disconnect();
        signal.Emit();
    }
    {
        // Destroying the signal cuts a released connection too.
        Signal<> signal;
        signal.Connect([&] { ++runs; }, ConnectFlags::Deferred).Release();
        signal.Emit();
    }
    eng.RunFrames(2);
    EXPECT_EQ(runs, 0);
}

TEST(Signal, ADeferredOneShotIsPostedOnceAndStillDelivered) {
    Engine eng;
    Signal<int> signal;
    std::vector<int> heard;
    Connection c = signal.Connect([&](int n) { heard.push_back(n); }, ConnectFlags::Deferred | ConnectFlags::OneShot);
    signal.Emit(1);
    signal.Emit(2);
    // Already cut by the first emission, before delivery. Unlike a cut made by hand, this must not
    // drop the waiting call.
    EXPECT_FALSE(c.connected());
    eng.RunFrames(2);
    EXPECT_EQ(heard, (std::vector<int>{1}));
}

// These start real threads; scripts/sanitize runs them under ThreadSanitizer as well.
namespace {
constexpr int kThreads = 8;
constexpr int kPerThread = 2000;
}  // namespace

TEST(SignalThreads, ConnectionsMadeFromManyThreadsAtOnceAreAllKeptAndEachIsCalledOnce) {
    Signal<> signal;
    // Sized once up front: atomics cannot be moved, and the callbacks keep pointers to the
    // elements.
    std::vector<std::atomic<int>> calls(kThreads * kPerThread);
    std::vector<std::vector<Connection>> connections(kThreads);
    std::vector<std::thread> threads;
    // Holds every thread at the start until all exist, so that their Connect calls overlap.
    std::atomic<bool> go{false};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                // Each connection gets a counter of its own: thread 3 at i = 5 uses 3 * 2000 + 5 =
                // 6005.
                std::atomic<int>* counter = &calls[t * kPerThread + i];
                // Each thread appends only to its own inner vector, so the signal is the one thing
                // they contend for.
                connections[t].push_back(signal.Connect([counter] { counter->fetch_add(1); }));
            }
        });
    }
    go = true;
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(signal.size(), static_cast<size_t>(kThreads * kPerThread));
    signal.Emit();
    int once = 0;
    // Counts only counters at exactly 1, so a lost call (0) and a doubled one (2) both lower the
    // sum.
    for (auto& c : calls) once += c.load() == 1;
    EXPECT_EQ(once, kThreads * kPerThread);
}

TEST(SignalThreads, CuttingFromManyThreadsWhileTheMainThreadEmitsLosesNoOtherConnection) {
    Signal<> signal;
    std::atomic<int> kept{0};
    std::vector<Connection> keep;
    // These eight are never cut and must come through all the changes made around them.
    for (int i = 0; i < kThreads; ++i) keep.push_back(signal.Connect([&] { kept.fetch_add(1); }));
    std::vector<std::vector<Connection>> doomed(kThreads);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPerThread / 4; ++i) doomed[t].push_back(signal.Connect([] {}));

    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Cut this thread's connections one by one, and make and drop new ones in between.
            for (Connection& c : doomed[t]) {
                c.Disconnect();
                // Cut again at the end of each pass, so the list grows and shrinks while the main
                // thread walks it.
                Connection brief = signal.Connect([] {});
            }
            finished.fetch_add(1);
        });
    }
    int emissions = 0;
    while (finished.load() < kThreads) {
        signal.Emit();
        ++emissions;
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(signal.size(), static_cast<size_t>(kThreads));
    // The emissions above have already raised it, so it starts again from 0 for one emission with
    // no other thread running.
    kept = 0;
    signal.Emit();
    EXPECT_EQ(kept.load(), kThreads);
    EXPECT_GT(emissions, 0);
}

TEST(SignalThreads, AOneShotEmittedFromManyThreadsAtOnceRunsExactlyOnce) {
    // Whether the threads collide depends on timing, so the race is run 50 times, each on a fresh
    // signal.
    for (int round = 0; round < 50; ++round) {
        Signal<> signal;
        std::atomic<int> runs{0};
        Connection once = signal.Connect([&] { runs.fetch_add(1); }, ConnectFlags::OneShot);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) threads.emplace_back([&] { signal.Emit(); });
        for (auto& thread : threads) thread.join();
        ASSERT_EQ(runs.load(), 1) << "round " << round;
    }
}
