// Tests of the simulated Cloud Messaging client: topic rules, listeners, task outcomes.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "sdk/firebase/messaging/messaging.h"
#include "tests/support/engine_fixture.h"

using namespace sdk::firebase;
using Outcome = MessagingSimulation::TaskOutcome;

namespace {

// Drives the simulated messaging client, whose requests return futures that end as the engine
// runs. A test sets an outcome or a token on MessagingSimulation, starts a request and waits with
// Finish, then reads the task's state, its error code or the list of subscribed topics. The
// listener test works the same way, running the engine after each delivery before it checks what
// was heard.
class MessagingSim : public testsupport::EngineTest {
protected:
    MessagingSim() { engine::Debug::SetEchoToStderr(false); }

    // Tells whether the task ended within the given engine time, not whether it succeeded: faulted
    // and cancelled tasks count as finished. A false result is useful too, as the check for a task
    // that must stay open.
    bool Finish(const Future<>& task, double seconds = 5.0) {
        return eng.RunUntil([&] { return task.IsCompleted(); }, seconds);
    }
    // Reads the code of the first inner exception. It gives -1 when there is no exception, no
    // inner one or no code, so a failed comparison shows a number instead of reading something
    // absent.
    int ErrorCode(const Future<>& task) {
        auto e = task.Exception();
        return e && !e->innerExceptions.empty() ? e->innerExceptions[0].firebaseErrorCode.value_or(-1) : -1;
    }
};

}  // namespace

TEST(MessagingTopicNames, FollowTheServiceRule) {
    struct Case {
        std::string topic;
        bool valid;
    };
    // The length limit is 900, so the 901-character topic sits just past it. A /topics/ prefix is
    // accepted but needs a name after it, and the slash in a/b is refused. The last entry ends in
    // the two UTF-8 bytes of an accented letter, which lies outside the allowed characters.
    const Case cases[] = {
        {"news", true},
        {"a-b_c.d~e%f0123456789XYZ", true},
        {"/topics/weekly", true},
        {std::string(900, 'a'), true},
        {std::string(901, 'a'), false},
        {"", false},
        {"/topics/", false},
        {"Build version = 1.0.0", false},
        {"with space", false},
        {"a/b", false},
        {"caf\xc3\xa9", false},
    };
    // The topic is cut to 40 characters in the message, so a failure on one of the 900-character
    // cases stays readable.
    for (const Case& c : cases) EXPECT_EQ(FirebaseMessaging::IsValidTopicName(c.topic), c.valid) << c.topic.substr(0, 40);
}

TEST_F(MessagingSim, ARefusedTopicNameIsAFailedTaskWithInvalidTopicName) {
    auto task = FirebaseMessaging::SubscribeAsync("Build version = 1.0.0");
    EXPECT_FALSE(task.IsCompleted());  // even a refusal arrives later
    ASSERT_TRUE(Finish(task));
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_EQ(ErrorCode(task), int(MessagingError::InvalidTopicName));
    EXPECT_TRUE(MessagingSimulation::SubscribedTopics().empty());
}

TEST_F(MessagingSim, AValidTopicIsSubscribedOnce) {
    ASSERT_TRUE(Finish(FirebaseMessaging::SubscribeAsync("v1.0.0")));
    // The repeated request finishes as well but must not add a second entry, so one unsubscribe is
    // enough to empty the list.
    ASSERT_TRUE(Finish(FirebaseMessaging::SubscribeAsync("v1.0.0")));
    EXPECT_EQ(MessagingSimulation::SubscribedTopics(), std::vector<std::string>{"v1.0.0"});
    ASSERT_TRUE(Finish(FirebaseMessaging::UnsubscribeAsync("v1.0.0")));
    EXPECT_TRUE(MessagingSimulation::SubscribedTopics().empty());
}

TEST_F(MessagingSim, SubscribeAndPermissionEndAsTheSimulationSays) {
    // One request is set to be cancelled and the other to fail, and both are under way together,
    // so an outcome applied to the wrong task would show.
    MessagingSimulation::SetSubscribeOutcome(Outcome::Cancel);
    MessagingSimulation::SetPermissionOutcome(Outcome::Fail, MessagingError::FailedToRegisterForRemoteNotifications);
    auto subscribe = FirebaseMessaging::SubscribeAsync("news");
    auto permission = FirebaseMessaging::RequestPermissionAsync();
    ASSERT_TRUE(Finish(subscribe));
    ASSERT_TRUE(Finish(permission));
    EXPECT_TRUE(subscribe.IsCanceled());
    EXPECT_TRUE(permission.IsFaulted());
    EXPECT_EQ(ErrorCode(permission), int(MessagingError::FailedToRegisterForRemoteNotifications));

    MessagingSimulation::SetPermissionOutcome(Outcome::Never);
    // Sixty seconds is far beyond the five that Finish allows by default, so false here means a
    // task that stays open, not a slow one.
    EXPECT_FALSE(Finish(FirebaseMessaging::RequestPermissionAsync(), 60.0));
    // Requests are counted when they are made, so the one that never ends is included.
    EXPECT_EQ(MessagingSimulation::PermissionRequests(), 2);
}

TEST_F(MessagingSim, WithoutATokenSubscribingFailsWithNoRegistrationToken) {
    MessagingSimulation::SetToken("");
    // The topic name is valid, so the failure has to come from the token.
    auto task = FirebaseMessaging::SubscribeAsync("news");
    ASSERT_TRUE(Finish(task));
    EXPECT_EQ(ErrorCode(task), int(MessagingError::NoRegistrationToken));
}

TEST_F(MessagingSim, TheTokenFollowsTheFirstTokenListenerAndRemovedListenersHearNothing) {
    std::vector<std::string> heard;
    // Adding the first token listener is what brings the token. Nothing is heard inside the call
    // itself; the token follows once the engine runs.
    uint64_t first = FirebaseMessaging::AddTokenReceivedListener([&](const auto&, const auto& e) { heard.push_back("a:" + e.Token); });
    EXPECT_TRUE(heard.empty());
    eng.RunFor(1.0);
    EXPECT_EQ(heard, std::vector<std::string>{"a:sim-fcm-token"});

    uint64_t messages = FirebaseMessaging::AddMessageReceivedListener(
        [&](const auto&, const auto& e) { heard.push_back(e.Message.From + "/" + e.Message.MessageId); });
    MessagingSimulation::DeliverMessage({"/topics/news", "m-1", {}});
    // The token listener is removed before the new token is delivered, so t-2 must not be heard,
    // while the message delivered just before still reaches its own listener.
    FirebaseMessaging::RemoveListener(first);
    MessagingSimulation::DeliverToken("t-2");
    eng.RunFor(1.0);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:sim-fcm-token", "/topics/news/m-1"}));
    // RemoveListener takes the ids of both kinds of listener, and the count of zero covers both.
    FirebaseMessaging::RemoveListener(messages);
    EXPECT_EQ(MessagingSimulation::ListenerCount(), 0u);
}
