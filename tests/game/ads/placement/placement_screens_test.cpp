// The wrapper's own screens around interstitials: loading panels, filler bars, commercial breaks, the countdown.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/core/ad_events.h"
#include "game/core/event_bus.h"
#include "tests/game/ads/placement/placement_fixture.h"

namespace placement_test {
namespace {

// Drives the wrapper's screens through the simulated engine and checks what is visible, when the
// ad opens and when the callback runs. A test makes one call on the wrapper, steps frames with
// StepUntil or RunFor, then compares the moments it saw with the expected offsets. Time is
// advanced by those steps, so a check placed straight after the call sees the state before a
// further frame has run. The screens share one loadingCanvas with a panel each, so a finished
// screen has to take down both. The stop-event tests at the end cut a countdown short through the
// event bus.
class PlacementScreens : public PlacementFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first; the flag set after it lets the gate pass
        // interstitials, without which the screens would skip straight to their callbacks.
        PlacementFixture::SetUp();
        FlagOn("ShowInterstitial_MAX");
    }
};

TEST_F(PlacementScreens, LoadingPanelShowsTheAdAfterOneAndAHalfSecondsAndEndsHalfASecondLater) {
    int ran = 0;
    const double start = Now();
    wrapper->ShowInterstitialWithLoadingPanel([&] { ++ran; });
    EXPECT_TRUE(Active(wrapper->loadingCanvas));
    EXPECT_TRUE(Active(wrapper->loadingPanel));
    auto shown = StepUntil([] { return MaxInterstitialShows() > 0; }, 3);
    // StepUntil gives an empty result when the limit of 3 s passes first, so the assertion must
    // come before the value is read.
    ASSERT_TRUE(shown);
    // A wait can end only on a frame boundary, hence a tolerance of two frames in place of an
    // exact time.
    EXPECT_NEAR(*shown - start, 1.5, 2 * kFrame);
    auto ended = StepUntil([&] { return ran > 0; }, 3);
    ASSERT_TRUE(ended);
    EXPECT_NEAR(*ended - start, 2.0, 2 * kFrame);
    EXPECT_FALSE(Active(wrapper->loadingPanel));
    EXPECT_FALSE(wrapper->loadingCanvas->activeSelf());
    EXPECT_EQ(ran, 1);
}

TEST_F(PlacementScreens, LoadingScreensRunTheCallbackAtOnceWhenOffline) {
    SetOnline(false);
    int ran = 0;
    wrapper->ShowInterstitialWithLoadingPanel([&] { ++ran; });
    wrapper->ShowInterstitialWithLoadingText([&] { ++ran; });
    wrapper->ShowInterstitialWithFillerLoading([&] { ++ran; });
    wrapper->ShowInterstitialWithLoadingCount([&] { ++ran; });
    // Each of the four calls adds one to the shared counter before any frame is stepped, so none
    // of them waited for a screen.
    EXPECT_EQ(ran, 4);
    EXPECT_FALSE(wrapper->loadingCanvas->activeSelf());
    // Four seconds go well past the 1.5 s at which the panel and text screens would have opened
    // their ad.
    eng.RunFor(4);
    EXPECT_EQ(MaxInterstitialShows(), 0);
}

TEST_F(PlacementScreens, LoadingTextScreenEndsRightAfterTheAd) {
    int ran = 0;
    const double start = Now();
    wrapper->ShowInterstitialWithLoadingText([&] { ++ran; });
    EXPECT_TRUE(Active(wrapper->loadingTextPanel));
    auto ended = StepUntil([&] { return ran > 0; }, 3);
    ASSERT_TRUE(ended);
    // The callback comes at the 1.5 s mark itself; this screen has no half second after the ad,
    // unlike the loading panel, which ends at 2.0 s.
    EXPECT_NEAR(*ended - start, 1.5, 2 * kFrame);
    EXPECT_FALSE(Active(wrapper->loadingTextPanel));
}

TEST_F(PlacementScreens, ASecondCallRestartsTheScreenAndDropsTheFirstCallback) {
    int first = 0, second = 0;
    wrapper->ShowInterstitialWithLoadingPanel([&] { ++first; });
    // One second is before the 1.5 s ad mark, so the first screen is still waiting when the second
    // call replaces it.
    eng.RunFor(1.0);
    wrapper->ShowInterstitialWithLoadingPanel([&] { ++second; });
    // The restarted screen needs 2 s, so four are enough for its callback and for a surviving
    // first callback to show itself.
    eng.RunFor(4.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(PlacementScreens, FillerBarCountsInRealTimeWithTheAdHalfWay) {
    SetStep(0.1);
    eng.Step();  // the last frame now lasted 0.1 s
    engine::Time::timeScale = 0;  // a paused game: the filler unpauses it
    std::vector<std::string> texts;
    bool panelUpDuringCallback = false;
    // The callback stores the loop's step, which is captured by reference; -1 means that the
    // moment has not come yet, and 0 would mean that it came inside the call itself.
    int ranAtStep = -1, step = 0, adAtStep = -1;
    wrapper->ShowInterstitialWithFillerLoading([&] {
        ranAtStep = step;
        panelUpDuringCallback = Active(wrapper->fillerLoadingPanel);
    });
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    // The call has already counted its own frame: 0.1 s of 2.5 s is 4%, so the first text is not
    // 0%.
    texts.push_back(wrapper->fillerProgressText->text);
    // The limit of 30 steps lies beyond the expected 26, so a callback that never comes fails the
    // checks below and does not hang the test.
    for (step = 1; step <= 30 && ranAtStep < 0; ++step) {
        eng.Step();
        texts.push_back(wrapper->fillerProgressText->text);
        if (adAtStep < 0 && MaxInterstitialShows() > 0) adAtStep = step;
    }
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "4%");
    EXPECT_EQ(texts[1], "8%");
    EXPECT_EQ(texts[2], "12%");
    // The counter first reaches 1.25 s in the 13th frame of the bar (the calling frame is the first);
    // the simulated network opens the ad at most one frame later.
    EXPECT_GE(adAtStep, 12);
    EXPECT_LE(adAtStep, 13);
    // 25 frames of 0.1 s add up to just under 2.5 s in float, so the bar runs one frame more and the
    // callback comes in the frame after that.
    EXPECT_EQ(ranAtStep, 26);
    // This screen stays up until its callback has run, the reverse of the order in
    // ShowFillerLoading.
    EXPECT_TRUE(panelUpDuringCallback);
    EXPECT_FALSE(Active(wrapper->fillerLoadingPanel));
    EXPECT_FALSE(wrapper->loadingCanvas->activeSelf());
    EXPECT_EQ(wrapper->fillerImage->fillAmount(), 1.0f);
}

TEST_F(PlacementScreens, FillerBarIsSkippedWhileTheGateIsClosed) {
    // A cooldown with time left closes the gate even though the flag is on; the callback must then
    // run within the call, as no frame is stepped here.
    maxManager->CoolDownTime_Temp = 12.5f;
    int ran = 0;
    wrapper->ShowInterstitialWithFillerLoading([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(wrapper->loadingCanvas->activeSelf());
}

TEST_F(PlacementScreens, AdFreeFillerCountsGameTimeAndTakesItsScreenDownBeforeTheCallback) {
    engine::Time::timeScale = 0;
    // Starts as true so that the check below can pass only if the callback really ran and found
    // the panel down.
    bool panelUpDuringCallback = true;
    int ran = 0;
    // Measured on the engine's scaled clock, because that is the one this bar counts.
    const double start = engine::Time::time;
    double ranAt = 0;
    wrapper->ShowFillerLoading([&] {
        ++ran;
        ranAt = engine::Time::time;
        panelUpDuringCallback = Active(wrapper->simpleFillerLoadingPanel);
    });
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_TRUE(Active(wrapper->simpleFillerLoadingPanel));
    EXPECT_EQ(wrapper->simpleFillerProgressText->text, "0%");
    eng.RunFor(6);
    EXPECT_EQ(ran, 1);
    EXPECT_NEAR(ranAt - start, 5.0, 3 * kFrame);
    EXPECT_FALSE(panelUpDuringCallback);
    EXPECT_FALSE(wrapper->loadingCanvas->activeSelf());
    EXPECT_EQ(MaxInterstitialShows(), 0);
}

TEST_F(PlacementScreens, CountdownReadsThreeTwoOneThenBreaksWithTheAdAtOnePointEightSevenFive) {
    engine::Time::timeScale = 0;  // the countdown and the break wait in real time
    std::vector<std::string> counts;
    std::vector<double> calls;
    const double start = Now();
    wrapper->ShowInterstitialWithLoadingCount([&] { calls.push_back(Now()); });
    std::optional<double> breakStart, adAt;
    // Seven seconds cover the countdown of 3 s and the break of 2.5 s, with room for a wrong third
    // callback to appear.
    while (Now() - start < 7) {
        const std::string text = wrapper->loadingCountText->text;
        // The state is sampled before each step, and a text is stored only when it differs from
        // the last one, so the many frames that show "3" give one entry.
        if (Active(wrapper->loadingCountPanel) && (counts.empty() || counts.back() != text)) counts.push_back(text);
        if (!breakStart && Active(wrapper->commercialBreakPanel)) breakStart = Now();
        if (!adAt && MaxInterstitialShows() > 0) adAt = Now();
        eng.Step();
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"3", "2", "1"}));
    ASSERT_TRUE(breakStart);
    EXPECT_NEAR(*breakStart - start, 3.0, 2 * kFrame);
    ASSERT_TRUE(adAt);
    // The ad comes at three quarters of the 2.5 s break: 0.75 * 2.5 = 1.875, about 4.875 s after
    // the call.
    EXPECT_NEAR(*adAt - *breakStart, 1.875, 2 * kFrame);
    // Once when the break starts, once when it ends.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[0], *breakStart, 2 * kFrame);
    EXPECT_NEAR(calls[1] - *breakStart, 2.5, 2 * kFrame);
    EXPECT_FALSE(Active(wrapper->commercialBreakPanel));
    EXPECT_FALSE(wrapper->loadingCanvas->activeSelf());
    EXPECT_EQ(wrapper->currentTime, 0.0f);
}

TEST_F(PlacementScreens, CommercialBreakWithCooldownAsksForTheAdHalfWay) {
    int ran = 0;
    const double start = Now();
    wrapper->ShowCommercialBreakWithCooldown([&] { ++ran; });
    EXPECT_TRUE(Active(wrapper->commercialBreakPanel));
    auto adAt = StepUntil([] { return MaxInterstitialShows() > 0; }, 3);
    ASSERT_TRUE(adAt);
    EXPECT_NEAR(*adAt - start, 1.25, 2 * kFrame);
    // Together with the 1.25 s already passed this makes 2.75 s, just beyond the 2.5 s length of
    // the break.
    eng.RunFor(1.5);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(Active(wrapper->commercialBreakPanel));
}

TEST_F(PlacementScreens, UngatedCommercialBreakRunsTheCallersAdAtTwoPointTwoFive) {
    for (const char* key : kFlagKeys) SetRemote(key, "false");
    SetOnline(false);  // neither the gate nor the network is asked
    std::optional<double> adAt, doneAt;
    const double start = Now();
    wrapper->ShowCommercialBreak([&] { adAt = Now(); }, [&] { doneAt = Now(); });
    eng.RunFor(4);
    ASSERT_TRUE(adAt);
    ASSERT_TRUE(doneAt);
    // Again three quarters of the way, here of a 3 s break: 0.75 * 3 = 2.25.
    EXPECT_NEAR(*adAt - start, 2.25, 2 * kFrame);
    EXPECT_NEAR(*doneAt - start, 3.0, 2 * kFrame);
    // The ad step is just the caller's first callback, so the wrapper itself must not have asked
    // for an interstitial.
    EXPECT_EQ(MaxInterstitialShows(), 0);
}

TEST_F(PlacementScreens, StopEventTakesTheCountdownDownAndNoBreakFollows) {
    int ran = 0;
    wrapper->ShowInterstitialWithLoadingCount([&] { ++ran; });
    eng.RunFor(1.2);
    ASSERT_TRUE(Active(wrapper->loadingCountPanel));
    // Raise calls its listeners before it returns, so the checks that follow need no frame in
    // between.
    Tolvek::Events::EventBus<Tolvek::Advertisement::OnStopRuntimeCommercial>::Raise({});
    EXPECT_FALSE(Active(wrapper->loadingCountPanel));
    EXPECT_FALSE(wrapper->loadingCanvas->activeSelf());
    EXPECT_EQ(wrapper->currentTime, 0.0f);
    // The rest of the countdown and a whole break would take about 4.3 s, so six seconds would
    // reveal either.
    eng.RunFor(6);
    EXPECT_FALSE(Active(wrapper->commercialBreakPanel));
    EXPECT_EQ(MaxInterstitialShows(), 0);
    EXPECT_EQ(ran, 0);
}

TEST_F(PlacementScreens, StopEventLeavesTheCanvasUpUnderTheNoInternetScreen) {
    wrapper->ShowInterstitialWithLoadingCount({});
    eng.Step();
    // The no-internet screen sits on the same canvas, so the stop may hide the countdown panel but
    // not the canvas under it.
    wrapper->noInternetPanel->SetActive(true);
    Tolvek::Events::EventBus<Tolvek::Advertisement::OnStopRuntimeCommercial>::Raise({});
    EXPECT_FALSE(Active(wrapper->loadingCountPanel));
    EXPECT_TRUE(wrapper->loadingCanvas->activeSelf());
}

TEST_F(PlacementScreens, ADisabledWrapperNoLongerHearsTheStopEvent) {
    wrapper->ShowInterstitialWithLoadingCount({});
    eng.Step();
    // Disabling drops the subscription but leaves the panel as it was, which is why a panel still
    // up proves that the event was not heard.
    wrapper->SetEnabled(false);
    Tolvek::Events::EventBus<Tolvek::Advertisement::OnStopRuntimeCommercial>::Raise({});
    EXPECT_TRUE(Active(wrapper->loadingCountPanel));
}

}  // namespace
}  // namespace placement_test
