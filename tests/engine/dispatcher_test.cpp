// The dispatcher: order of posted work, failures that spare the rest, and posting from other threads.
#include "engine/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"

using namespace engine;

TEST(Dispatcher, WorkRunsByDeadlineThenInTheOrderItWasPosted) {
    Engine eng;
    std::vector<int> order;
    Dispatcher::PostAfterRealtime(0.05, [&] { order.push_back(4); });
    Dispatcher::Post([&] { order.push_back(1); });
    Dispatcher::PostAfterRealtime(0.0, [&] { order.push_back(3); });
    Dispatcher::Post([&] { order.push_back(2); });
    const uint64_t cancelled = Dispatcher::PostAfterRealtime(0.0, [&] { order.push_back(99); });
    Dispatcher::Cancel(cancelled);
    eng.RunFor(0.2);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Dispatcher::Pending(), 0u);
}

TEST(Dispatcher, AFailingCallbackOfAnyKindIsLoggedAndTheRestOfTheFrameStillRuns) {
    Engine eng;
    LogCapture log;
    int ran = 0;
    Dispatcher::Post([] { throw std::runtime_error("standard"); });
    Dispatcher::Post([] { throw 42; });
    Dispatcher::Post([&] { ++ran; });
    eng.Step();
    EXPECT_EQ(ran, 1);
    int errors = 0;
    for (const LogLine& line : log.lines()) errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 2);
}

// These start real threads; scripts/sanitize runs them under ThreadSanitizer as well.
TEST(DispatcherThreads, WorkPostedFromManyThreadsRunsOnceEachOnTheMainThreadInEachThreadsOrder) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    constexpr double kDelay = 0.25;  // real seconds, for every other item
    Engine eng;
    const std::thread::id mainThread = std::this_thread::get_id();
    // The main thread publishes the clock of its last frame, so a poster knows a time no later
    // than the frame that will take its work in.
    std::atomic<double> frameClock{0.0};

    struct Run {
        int seq;
        bool onMain;
        double at;        // real time it ran
        double postedBy;  // frame clock the poster saw just before posting
    };
    std::vector<std::vector<Run>> plain(kThreads), delayed(kThreads);  // written on the main thread only
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const double seen = frameClock.load();
                auto record = [&, t, i, seen](std::vector<std::vector<Run>>& into) {
                    into[t].push_back({i, std::this_thread::get_id() == mainThread, Time::realtimeSinceStartup, seen});
                };
                if (i % 2 == 0)
                    Dispatcher::Post([&plain, record] { record(plain); });
                else
                    Dispatcher::PostAfterRealtime(kDelay, [&delayed, record] { record(delayed); });
            }
            finished.fetch_add(1);
        });
    }
    // Keep running frames while the threads post, then until everything has run.
    while (finished.load() < kThreads || Dispatcher::Pending() > 0) {
        eng.Step();
        frameClock.store(Time::realtimeSinceStartup);
    }
    for (auto& thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t) {
        for (const auto* runs : {&plain[t], &delayed[t]}) {
            ASSERT_EQ(runs->size(), static_cast<size_t>(kPerThread / 2)) << "thread " << t;
            for (size_t k = 0; k < runs->size(); ++k) {
                const Run& run = (*runs)[k];
                EXPECT_TRUE(run.onMain);
                if (k > 0) {
                    EXPECT_LT((*runs)[k - 1].seq, run.seq) << "thread " << t;
                }
            }
        }
        for (const Run& run : delayed[t]) EXPECT_GE(run.at + 1e-9, run.postedBy + kDelay) << "thread " << t;
    }
}
