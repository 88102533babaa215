// The seven-day daily reward: due times, the weekly cycle, a clock set back, the skip ad and damaged stored values.
#include "game/menus/daily_reward7.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "tests/game/ads/placement/placement_fixture.h"
#include "tests/support/engine_fixture.h"

using engine::Button;
using engine::GameObject;
using engine::Prefs;

namespace {

// Drives a seven-day reward panel with a clock held by the test and checks payouts, countdown,
// stored keys and the skip by ad. RewardPanel wires the scene around the component, and the
// fixtures move `ticks`, which the component reads as the device clock. A claim goes through the
// claim button, pays into "CoinsData", marks the slot, moves "Day" on and stores the claim time in
// "LastRewarded"; the next slot is due 24 hours after that. Stored values have to be written
// before the panel is shown. After moving the clock a frame must run before the panel's texts and
// buttons are read.
constexpr int64_t kSecond = DailyReward7::kTicksPerSecond;
constexpr int64_t kDay = 86400 * kSecond;
// 10:00:00 on some day in 2022, in ticks since the start of year 1.
constexpr int64_t kTenOClock = 637'800'000'000'000'000LL / kDay * kDay + 10 * 3600 * kSecond;

// The daily reward panel with its seven slots, as the menu scene wires it; each slot remembers
// the last visual action it ran and how often it ran onClaimed.
struct RewardPanel {
    // These pointers are set by Build and refer to objects of the running scene, which this struct
    // does not own. Before Build they are null.
    DailyReward7* reward = nullptr;
    GameObject* panel = nullptr;
    Button* claimNow = nullptr;
    Button* skipAd = nullptr;
    engine::Text* display = nullptr;
    GameObject* message = nullptr;
    engine::Text* messageText = nullptr;
    std::array<Button*, 7> slots{};
    std::array<std::string, 7> look{};
    std::array<int, 7> claimedRuns{};

    // Builds the panel on the clock `ticks`, hidden while wired, then shown.
    void Build(const int64_t& ticks, bool withMessageText = true) {
        panel = &GameObject::Create("DailyRewardPanel");
        panel->SetActive(false);
        // The component lives on a child of the panel, so showing or hiding the panel also enables
        // or disables it.
        auto& host = GameObject::Create("DailyReward", &panel->transform());
        reward = &host.AddComponent<DailyReward7>();
        reward->coinPref = "CoinsData";
        // The clock is captured by reference: changing the caller's variable moves the device
        // clock. That variable must therefore outlive the component, and a temporary must not be
        // passed.
        reward->deviceClock = [&ticks] { return ticks; };
        reward->dailyRewardPanel = panel;
        claimNow = &GameObject::Create("ClaimNow", &panel->transform()).AddComponent<Button>();
        skipAd = &GameObject::Create("SkipWithAd", &panel->transform()).AddComponent<Button>();
        // The skip button starts hidden, so a test that finds it active knows that the component
        // showed it.
        skipAd->gameObject().SetActive(false);
        reward->claimNowBtn = claimNow;
        reward->rewardedAdBtn = skipAd;
        display = &GameObject::Create("Countdown", &panel->transform()).AddComponent<engine::Text>();
        reward->displayText = display;
        for (int i = 0; i < 7; ++i) {
            slots[i] = &GameObject::Create("Day" + std::to_string(i + 1), &panel->transform()).AddComponent<Button>();
            DailyReward7::Reward& slot = reward->rewardButtons[i];
            slot.button = slots[i];
            // Slot i pays 100 × (i + 1), from 100 to 700, so a balance tells which slots were
            // paid; a full week comes to 2800.
            slot.reward = 100 * (i + 1);
            slot.onAvailable.AddListener([this, i] { look[i] = "available"; });
            slot.onNotAvailable.AddListener([this, i] { look[i] = "not available"; });
            slot.onClaimed.AddListener([this, i] { ++claimedRuns[i]; });
        }
        // The message is a root object and not part of the panel. Its label sits two levels down,
        // on the first child of the first child, where the component looks when no text has been
        // assigned.
        message = &GameObject::Create("RewardGranted");
        auto& inner = GameObject::Create("Frame", &message->transform());
        messageText = &GameObject::Create("Label", &inner.transform()).AddComponent<engine::Text>();
        message->SetActive(false);
        reward->rewardGranted.obj = message;
        if (withMessageText) reward->rewardGranted.text = messageText;
        reward->rewardGranted.image = &message->AddComponent<engine::Image>();
        // Sprite i belongs to slot i, so a claim of slot 0 shows "coins_day1".
        for (int i = 0; i < 7; ++i) reward->rewardGranted.rewardSprites.push_back("coins_day" + std::to_string(i + 1));
        panel->SetActive(false);
    }
    void Open() { panel->SetActive(true); }
};

class DailyRewardTest : public testsupport::EngineTest {
protected:
    DailyRewardTest() { engine::Debug::SetEchoToStderr(false); }

    // Builds the panel, hides it (the menu opens it), and runs the first frame.
    void Start(bool withMessageText = true) {
        ui.Build(ticks, withMessageText);
        // The component lives under the panel: the menu enables it by showing the panel, which
        // its own start also does when a gift is due. Here the host is shown on its own.
        ui.panel->SetActive(true);
        eng.Step();
    }
    // Moves the device clock and lets a frame run.
    void At(int64_t t) {
        // The component's clock reads this same variable, so the assignment alone changes the
        // time; the frame lets the panel catch up.
        ticks = t;
        eng.Step();
    }
    void ClaimAt(int64_t t) {
        // The frame before the click brings the due state up to date for the new time, and the one
        // after it shows the result. The click is sent whether or not a reward is due, so the
        // tests of refused claims can use this too.
        At(t);
        ui.claimNow->onClick.Invoke();
        eng.Step();
    }
    // A missing key reads as 0 in these three helpers, so 0 can mean either stored as zero or
    // never written.
    static int Coins() { return Prefs().readInt("CoinsData", 0); }
    static int Day() { return Prefs().readInt("Day", 0); }
    static int Mark(int slot) { return Prefs().readInt("ClaimDay" + std::to_string(slot), 0); }

    // Declared before `ui` and kept for the whole test, because the component holds a reference to
    // it.
    int64_t ticks = kTenOClock;
    RewardPanel ui;
};

TEST_F(DailyRewardTest, AFreshStoreOpensThePanelWithSlotZeroAvailableAndClaimNowShown) {
    Start();
    EXPECT_TRUE(ui.panel->activeSelf());
    EXPECT_TRUE(ui.slots[0]->interactable);
    EXPECT_EQ(ui.look[0], "available");
    for (int i = 1; i < 7; ++i) EXPECT_EQ(ui.look[i], "not available") << i;
    EXPECT_EQ(ui.display->text, "Claim Now!");
    EXPECT_FALSE(ui.skipAd->gameObject().activeSelf());
}

TEST_F(DailyRewardTest, AClaimPaysTheSlotIntoItsCoinKeyAndStartsTheWait) {
    Start();
    ClaimAt(kTenOClock);
    EXPECT_EQ(Coins(), 100);
    // "Day" holds the index of the slot to claim next, so it reads 1 after slot 0 has been paid.
    EXPECT_EQ(Day(), 1);
    EXPECT_EQ(Mark(0), 1);
    // The claim time is stored as a decimal string of ticks, since the tick count does not fit
    // into a 32-bit integer.
    EXPECT_EQ(Prefs().readString("LastRewarded"), std::to_string(kTenOClock));
    EXPECT_TRUE(ui.skipAd->gameObject().activeSelf());
    EXPECT_EQ(ui.look[1], "not available");
    EXPECT_FALSE(ui.slots[1]->interactable);
    EXPECT_EQ(ui.display->text, "00h 00m 00s");  // 24 hours to go: the whole day is dropped
    EXPECT_TRUE(ui.message->activeSelf());
    EXPECT_EQ(ui.messageText->text, "YOU HAVE GOT 100$ COINS");
    EXPECT_EQ(ui.reward->rewardGranted.image->sprite, "coins_day1");
}

TEST_F(DailyRewardTest, TheNextSlotIsDueExactlyTwentyFourHoursAfterTheClaim) {
    struct Case {
        int64_t after;  // ticks after the claim
        bool due;
        const char* text;
    };
    // The second row leaves 3600 + 23 × 60 + 45 = 5025 s to wait, which reads 01h 23m 45s. With
    // half a second left the text still shows one second and the slot is still closed.
    const Case cases[] = {
        {1 * kSecond, false, "23h 59m 59s"},
        {kDay - 3600 * kSecond - 23 * 60 * kSecond - 45 * kSecond, false, "01h 23m 45s"},
        {kDay - kSecond, false, "00h 00m 01s"},  // 09:59:59 the next day
        {kDay - kSecond / 2, false, "00h 00m 01s"},  // whole seconds only
        {kDay, true, "Claim Now!"},
        {kDay + kSecond, true, "Claim Now!"},  // 10:00:01 the next day
        {9 * kDay, true, "Claim Now!"},  // days missed: the cycle goes on with "Day"
    };
    Start();
    ClaimAt(kTenOClock);
    // Nothing is claimed in this loop: each row only moves the clock within the same wait. That is
    // why slot 1 is the one watched throughout and "Day" is still 1 at the end.
    for (const Case& c : cases) {
        At(kTenOClock + c.after);
        EXPECT_EQ(ui.display->text, c.text) << c.after;
        EXPECT_EQ(ui.slots[1]->interactable, c.due) << c.after;
        EXPECT_EQ(ui.look[1], c.due ? "available" : "not available") << c.after;
        EXPECT_EQ(ui.skipAd->gameObject().activeSelf(), !c.due) << c.after;
    }
    EXPECT_EQ(Day(), 1);
}

TEST_F(DailyRewardTest, AClaimWhileNoneIsDueDoesNothing) {
    Start();
    ClaimAt(kTenOClock);
    ClaimAt(kTenOClock + kDay - kSecond);
    // The direct call skips the claim button and names a slot that is not next. It must be refused
    // as well, without a payment or a mark.
    ui.reward->OnGetRewardButton(3);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(Day(), 1);
    EXPECT_EQ(Mark(1), 0);
    EXPECT_EQ(Mark(3), 0);
}

TEST_F(DailyRewardTest, AWholeWeekPaysEverySlotThenSlotZeroComesBackWithTheMarksClearedADayLater) {
    Start();
    int expected = 0;
    for (int i = 0; i < 7; ++i) {
        // Each claim comes exactly 24 hours after the one before, the earliest moment at which it
        // is due.
        ClaimAt(kTenOClock + i * kDay);
        expected += 100 * (i + 1);
        EXPECT_EQ(Coins(), expected) << i;
        EXPECT_EQ(Mark(i), 1) << i;
    }
    // Claiming slot 6 takes the index back to 0 instead of on to 7, which would lie outside the
    // week.
    EXPECT_EQ(Day(), 0);
    // The marks of the finished week stay until the next claim is due...
    At(kTenOClock + 7 * kDay - kSecond);
    // Slot 0 is next but not due yet, so the marks still show the finished week as claimed.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Mark(i), 1) << i;
    EXPECT_FALSE(ui.slots[0]->interactable);
    // ... and are cleared the moment it is, before slot 0 is claimed again.
    At(kTenOClock + 7 * kDay);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Mark(i), 0) << i;
    EXPECT_TRUE(ui.slots[0]->interactable);
    ClaimAt(kTenOClock + 7 * kDay);
    // The second week starts at slot 0's amount again: 2800 + 100 = 2900.
    EXPECT_EQ(Coins(), expected + 100);
    EXPECT_EQ(Mark(0), 1);
    EXPECT_EQ(Day(), 1);
}

TEST_F(DailyRewardTest, AClockSetBackBeforeTheLastClaimMakesTheWaitLonger) {
    Start();
    ClaimAt(kTenOClock);
    At(kTenOClock - 2 * 3600 * kSecond);  // two hours before the claim
    EXPECT_FALSE(ui.slots[1]->interactable);
    // The clock reads 7200 s before the claim, so those two hours are added to the full day: 93600
    // s. A clock set back can never bring a reward closer.
    EXPECT_FLOAT_EQ(ui.reward->secondsLeft, 86400 + 7200);
    EXPECT_EQ(ui.display->text, "02h 00m 00s");  // 26 hours: the whole day is dropped
    // The wait is measured from the stored claim time, so it ends as usual once the clock is past
    // that time by a day.
    At(kTenOClock + kDay + 2 * 3600 * kSecond);
    EXPECT_TRUE(ui.slots[1]->interactable);
}

TEST_F(DailyRewardTest, TheStartSeesAWaitingPlayerAndShowsTheSkipButtonWithThePanelClosed) {
    // Together these keys describe a player who has claimed slots 0 and 1, the second an hour ago,
    // which leaves 23 hours until slot 2. They are written before the component is enabled and
    // reads them.
    Prefs().writeString("LastRewarded", std::to_string(kTenOClock - 3600 * kSecond));
    Prefs().writeInt("Day", 2);
    Prefs().writeInt("ClaimDay0", 1);
    Prefs().writeInt("ClaimDay1", 1);
    ui.Build(ticks);
    ui.panel->SetActive(true);
    // The host is enabled: every slot is made unavailable, then the claimed ones run onClaimed.
    EXPECT_EQ(ui.claimedRuns[0], 1);
    // Read before any frame has run, so onClaimed must be run for the marked slots while the panel
    // is being shown.
    EXPECT_EQ(ui.claimedRuns[1], 1);
    EXPECT_EQ(ui.claimedRuns[2], 0);
    eng.Step();
    EXPECT_TRUE(ui.skipAd->gameObject().activeSelf());
    EXPECT_FALSE(ui.slots[2]->interactable);
    EXPECT_EQ(ui.display->text, "23h 00m 00s");
}

TEST_F(DailyRewardTest, WithoutItsTextTheMessageIsFoundOnTheFirstChildOfTheFirstChildAndGoesAfterFiveSeconds) {
    Start(/*withMessageText=*/false);
    ClaimAt(kTenOClock);
    EXPECT_EQ(ui.messageText->text, "YOU HAVE GOT 100$ COINS");
    EXPECT_TRUE(ui.message->activeSelf());
    // 4.9 s and 5.1 s close in on the five seconds from both sides, with the panel itself left
    // open.
    eng.RunFor(4.9);
    EXPECT_TRUE(ui.message->activeSelf());
    eng.RunFor(0.2);
    EXPECT_FALSE(ui.message->activeSelf());
}

TEST_F(DailyRewardTest, CountdownTextsKeepTwoDigitsAndDropWholeDays) {
    // Whole days are dropped, not added to the hours: 90061 s is 86400 + 3600 + 60 + 1 and reads
    // 01h 01m 01s, and an exact day reads as zero.
    const std::pair<float, const char*> cases[] = {
        {5025, "01h 23m 45s"}, {86400, "00h 00m 00s"}, {86399, "23h 59m 59s"}, {1, "00h 00m 01s"}, {90061, "01h 01m 01s"},
    };
    for (auto [seconds, text] : cases) EXPECT_EQ(DailyReward7::FormatCountdown(seconds), text) << seconds;
}

// --- damaged stored values ------------------------------------------------------------------------

// One fresh engine per case of a table.
class DailyRewardStored : public testsupport::EngineRunsTest {
protected:
    engine::Engine& Fresh() {
        engine::Engine& e = StartEngine();
        engine::Debug::SetEchoToStderr(false);
        return e;
    }
    int64_t ticks = kTenOClock;
};

TEST_F(DailyRewardStored, ALastRewardedThatIsNoCountOfTicksReadsAsNeverClaimedWithOneLine) {
    // Only plain digits that fit the tick count are accepted. A sign, a space before, a letter
    // after or an exponent spoils the whole value, so "12x" is not read as 12, and the long row of
    // nines is too large for 64 bits.
    for (const char* stored : {"abc", "-5", "", " 12", "12x", "99999999999999999999999", "1e9"}) {
        engine::Engine& fresh = Fresh();
        engine::LogCapture log;
        Prefs().writeString("LastRewarded", stored);
        RewardPanel panel;
        panel.Build(ticks);
        panel.panel->SetActive(true);
        fresh.RunFrames(3);
        // Three frames have run by now, so exactly one line also means that the complaint is not
        // repeated in each frame.
        EXPECT_EQ(log.count("\"LastRewarded\" holds"), 1) << '"' << stored << '"';
        EXPECT_EQ(panel.display->text, "Claim Now!") << stored;
        EXPECT_TRUE(panel.slots[0]->interactable) << stored;
    }
}

TEST_F(DailyRewardStored, ADayOutsideTheWeekOffersSlotZeroWithOneLineAndTheNextClaimRepairsIt) {
    struct Case {
        const char* label;
        // A plain function pointer is enough because the lambdas below capture nothing; each
        // writes to the store of the engine running when it is called.
        void (*store)();
        int lines;  // warnings naming "Day"
    };
    // The week's indices run from 0 to 6, so 7 and -1 are the nearest values outside it. The
    // largest integer would overflow if it were raised by one without a check.
    const Case cases[] = {
        {"Day 7", [] { Prefs().writeInt("Day", 7); }, 1},
        {"Day -1", [] { Prefs().writeInt("Day", -1); }, 1},
        {"Day 2147483647", [] { Prefs().writeInt("Day", std::numeric_limits<int32_t>::max()); }, 1},
        {"Day as a string", [] { Prefs().writeString("Day", "3"); }, 1},  // the store's own line
    };
    for (const Case& c : cases) {
        engine::Engine& fresh = Fresh();
        engine::LogCapture log;
        c.store();
        RewardPanel panel;
        panel.Build(ticks);
        panel.panel->SetActive(true);
        fresh.RunFrames(5);
        EXPECT_EQ(log.count("\"Day\""), c.lines) << c.label;
        EXPECT_TRUE(panel.slots[0]->interactable) << c.label;
        panel.claimNow->onClick.Invoke();
        // The claim pays slot 0 and writes 1 over the bad value, also where a string was stored.
        // The default of -9 keeps a missing key from passing as a valid day.
        EXPECT_EQ(Prefs().readInt("Day", -9), 1) << c.label;
        EXPECT_EQ(Prefs().readInt("CoinsData"), 100) << c.label;
    }
}

TEST_F(DailyRewardTest, ABalanceNearTheLimitStopsThereInsteadOfWrapping) {
    // Slot 0 pays 100 but only 50 fits below the 32-bit limit. A plain addition would overflow, so
    // the balance has to stop at the maximum.
    Prefs().writeInt("CoinsData", std::numeric_limits<int32_t>::max() - 50);
    Start();
    ClaimAt(kTenOClock);
    EXPECT_EQ(Coins(), std::numeric_limits<int32_t>::max());
}

TEST_F(DailyRewardTest, AClaimOfASlotOutsideTheWeekIsRefusedWithALine) {
    Start();
    engine::LogCapture log;
    // Slot 0 is due at this point, so these calls are refused for their index and not because of a
    // wait. 7 and -1 lie just outside the range 0 to 6.
    ui.reward->OnGetRewardButton(7);
    ui.reward->OnGetRewardButton(-1);
    EXPECT_EQ(log.count("no day slot"), 2);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Day(), 0);
}

TEST_F(DailyRewardTest, ScriptsReachTheClaimAndTheDueQuestion) {
    Start();
    engine::LogCapture log;
    EXPECT_EQ(engine::Operations::Call("DailyReward7.CanGetReward", {}), "");
    // The answer to the question arrives in the log; the call itself returns an empty string, just
    // like the two operations that follow.
    EXPECT_TRUE(log.contains("DailyReward7.CanGetReward: true"));
    // Called without an argument, the operation claims slot 0, as the payment of 100 shows.
    EXPECT_EQ(engine::Operations::Call("DailyReward7.OnGetRewardButton", {}), "");
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(engine::Operations::Call("DailyReward7.ResetAllClaimDays", {}), "");
    EXPECT_EQ(Mark(0), 0);
}

// --- the skip by rewarded ad, over the placement layer ---------------------------------------------

class DailyRewardSkip : public placement_test::PlacementFixture {
protected:
    int64_t ticks = kTenOClock;
    RewardPanel ui;
};

TEST_F(DailyRewardSkip, AWatchedAdClearsTheLastClaimSoTheNextSlotCanBeClaimedAtOnce) {
    FlagOn("ShowReward_MAX");
    ui.Build(ticks);
    ui.panel->SetActive(true);
    eng.Step();
    ui.claimNow->onClick.Invoke();
    // One hour into the wait slot 1 is still 23 hours away, so only the ad can open it early.
    ticks += 3600 * kSecond;
    eng.Step();
    ASSERT_TRUE(ui.skipAd->gameObject().activeSelf());
    ui.skipAd->onClick.Invoke();
    // Running the engine does not move `ticks`, so the device clock stands still during the ad and
    // the slot cannot become due through time passing.
    eng.RunFor(15);  // the ad is watched to its end
    // The claim time goes back to zero both in the store and in the component, which makes the 24
    // hours count as long past. "Day" is untouched, so slot 1 follows and pays its 200.
    EXPECT_EQ(engine::Prefs().readString("LastRewarded"), "0");
    EXPECT_EQ(ui.reward->lastRewarded, 0u);
    EXPECT_EQ(ui.display->text, "Claim Now!");
    EXPECT_TRUE(ui.slots[1]->interactable);
    ui.claimNow->onClick.Invoke();
    EXPECT_EQ(engine::Prefs().readInt("CoinsData"), 100 + 200);
    EXPECT_EQ(engine::Prefs().readInt("Day"), 2);
}

TEST_F(DailyRewardSkip, AnAdThatCannotStartLeavesTheWaitAsItWas) {
    FlagOn("ShowReward_MAX");
    ui.Build(ticks);
    ui.panel->SetActive(true);
    eng.Step();
    ui.claimNow->onClick.Invoke();
    eng.Step();
    // The connection goes after the claim and before the click, so the wait is already running
    // when the ad fails to start.
    SetOnline(false);
    ui.skipAd->onClick.Invoke();
    eng.RunFor(15);
    // The stored claim time is still the original one: the wait is neither cleared nor started
    // again by the failed attempt.
    EXPECT_EQ(engine::Prefs().readString("LastRewarded"), std::to_string(kTenOClock));
    EXPECT_FALSE(ui.slots[1]->interactable);
}

}  // namespace
