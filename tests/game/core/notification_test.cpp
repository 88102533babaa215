// The services' thread-safe notifications: listeners, ids, subscriptions, and joining from many threads.
#include "game/core/notification.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "game/core/att_permission_request.h"

// Runs a listener list first on one thread, then on eight at once. The first case follows the
// order of calls and the ways a listener leaves: by id, by a scoped subscription ending, and by a
// full clear. The second works on the static OnAttUpdated event, which outlives a single test, so
// its size checks need the list empty at the start and the case empties it again at the end.
TEST(Notification, ListenersRunInOrderAndAnIdOrASubscriptionTakesOneOutAgain) {
    Notification notification;
    std::vector<int> heard;
    const Notification::Id first = notification.Add([&] { heard.push_back(1); });
    {
        NotificationSubscription scoped(notification, [&] { heard.push_back(2); });
        EXPECT_TRUE(scoped.active());
        notification.Subscribe([&] { heard.push_back(3); });
        notification.Invoke();
    }
    notification.Remove(first);
    // Id 0 is what Add returns for a null callback, so removing it must leave the third listener
    // in place.
    notification.Remove(0);
    notification.Raise();
    // Invoke inside the block adds 1, 2, 3. By the time of Raise the scope and the id have taken
    // out 2 and 1, so just one more 3 follows.
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(notification.size(), 1u);
    EXPECT_EQ(notification.Add(nullptr), 0u);
    notification.Clear();
    EXPECT_EQ(notification.size(), 0u);
}

// Starts real threads; scripts/sanitize runs it under ThreadSanitizer as well.
TEST(NotificationThreads, SubscriptionsToOnAttUpdatedFromEightThreadsAtOnceAreAllKeptAndEachRunsOnce) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    // Sized once and never resized, because the listeners keep raw pointers to its elements.
    std::vector<std::atomic<int>> calls(kThreads * kPerThread);
    std::vector<std::vector<Notification::Id>> ids(kThreads);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                // Thread 1 at step 5 gets element 2005, so no two listeners share a counter. Each
                // thread likewise writes only its own ids[t], which therefore needs no lock.
                std::atomic<int>* counter = &calls[t * kPerThread + i];
                ids[t].push_back(AttPermissionRequest::OnAttUpdated.Subscribe([counter] { counter->fetch_add(1); }));
            }
        });
    }
    // The threads spin until this flips, so they subscribe together instead of one after another
    // as they are created.
    go = true;
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(AttPermissionRequest::OnAttUpdated.size(), static_cast<size_t>(kThreads * kPerThread));
    AttPermissionRequest::OnAttUpdated.Invoke();
    int once = 0;
    // Counting the elements equal to 1 catches a lost call and a doubled call that a plain total
    // would cancel out.
    for (auto& c : calls) once += c.load() == 1;
    EXPECT_EQ(once, kThreads * kPerThread);

    // Unsubscribing from the same threads at once leaves nothing behind.
    threads.clear();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (Notification::Id id : ids[t]) AttPermissionRequest::OnAttUpdated.Unsubscribe(id);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(AttPermissionRequest::OnAttUpdated.size(), 0u);
}
