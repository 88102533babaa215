// Simulated Google Mobile Ads banners, consent, the SDK's preferences and the defaults file.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "sdk/gma/banner_view.h"
#include "sdk/gma/mobile_ads.h"
#include "sdk/gma/simulation.h"
#include "sdk/gma/ump.h"
#include "tests/sdk/ads_test_support.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace sdk::gma;
using engine::Application;

// Fixture for the banner and consent tests. The data folder is a member, so it lives as long as
// one test and NewCase does not replace it: whatever one table case saved there is still on disk
// for the next.
class GmaTest : public testsupport::EngineTest {
protected:
    GmaTest() { Prepare(); }
    void Prepare() {
        engine::Debug::SetEchoToStderr(false);
        Application::persistentDataPath = dir.path();
        // The defaults file is read now, so a test's settings are not replaced by it at the first load.
        Simulation::EnsureDefaultsLoaded();
    }
    // A table case of its own: a fresh run over the same data folder.
    void NewCase() {
        // The restart comes first because Prepare sets up state for the engine that will run the
        // case; the other way round the restart would follow the setup.
        RestartEngine();
        Prepare();
    }

    sdktest::TempDir dir;
};

// Tallies of the events one banner view raised, all starting at zero.
struct BannerCounts {
    int loaded = 0, failed = 0, paid = 0, impressions = 0;
};

// Attaches counting handlers to a view. Each handler holds its own copy of the shared pointer, so
// the counters stay valid whether the view or the test's pointer goes first. Call it before
// LoadAd, or events raised in between are missed.
std::shared_ptr<BannerCounts> Count(BannerView& view) {
    auto counts = std::make_shared<BannerCounts>();
    view.OnBannerAdLoaded += [counts] { ++counts->loaded; };
    view.OnBannerAdLoadFailed += [counts](LoadAdError) { ++counts->failed; };
    view.OnAdPaid += [counts](AdValue) { ++counts->paid; };
    view.OnAdImpressionRecorded += [counts] { ++counts->impressions; };
    return counts;
}

// Loading and being paid are separate steps: both banners load, but the hidden one earns nothing
// until Show.
TEST_F(GmaTest, AVisibleBannerIsPaidOnceItLoadsAndAHiddenOneOnlyWhenShown) {
    BannerView shown("banner-1", AdSize::Banner, AdPosition::Top);
    BannerView hidden("banner-2", AdSize::Banner, AdPosition::Bottom);
    auto a = Count(shown), b = Count(hidden);
    hidden.Hide();
    shown.LoadAd(AdRequest{});
    hidden.LoadAd(AdRequest{});
    // LoadAd does not answer inside the call, so the count is still zero until the engine runs
    // some frames.
    EXPECT_EQ(a->loaded, 0);
    eng.RunFor(1.0);
    EXPECT_EQ(a->loaded, 1);
    EXPECT_EQ(a->paid, 1);
    EXPECT_EQ(a->impressions, 1);
    EXPECT_TRUE(shown.IsVisible());
    EXPECT_EQ(b->loaded, 1);
    EXPECT_EQ(b->paid, 0);
    EXPECT_FALSE(hidden.IsVisible());
    hidden.Show();
    eng.Step();
    EXPECT_EQ(b->paid, 1);
    // Hiding and showing the same loaded ad again must not count as a second paid impression; only
    // a newly loaded ad may pay again.
    hidden.Hide();
    hidden.Show();
    eng.Step();
    EXPECT_EQ(b->paid, 1) << "the same ad is paid once";
}

// Of four views two qualify. "banner-hidden" loads but is hidden, and "banner-unloaded" is not
// hidden but LoadAd is not called on it, so each of them fails one of the two conditions.
TEST_F(GmaTest, TheWindowSeesOnlyLoadedVisibleBannersWithTheirSlotAndSize) {
    BannerView top("banner-top", AdSize::Banner, AdPosition::Top);
    BannerView rect("mrec-centre", AdSize::MediumRectangle, AdPosition::Center);
    BannerView hidden("banner-hidden", AdSize::Banner, AdPosition::Bottom);
    BannerView unloaded("banner-unloaded", AdSize::Banner, AdPosition::Bottom);
    hidden.Hide();
    for (BannerView* v : {&top, &rect, &hidden}) v->LoadAd(AdRequest{});
    eng.RunFor(1.0);
    const auto banners = Simulation::VisibleBanners();
    ASSERT_EQ(banners.size(), 2u);
    // The list's order is not part of the expectation, so entries are told apart by their ad unit
    // id.
    for (const auto& b : banners) {
        if (b.adUnitId == "banner-top") {
            EXPECT_EQ(b.position, AdPosition::Top);
            EXPECT_EQ(b.format, AdFormat::Banner);
            EXPECT_EQ(b.widthDp, 320);
            EXPECT_EQ(b.heightDp, 50);
        } else {
            EXPECT_EQ(b.adUnitId, "mrec-centre");
            EXPECT_EQ(b.position, AdPosition::Center);
            EXPECT_EQ(b.format, AdFormat::MRec);
        }
    }
    // No frame runs between Destroy and the next look, so a destroyed banner has to leave the list
    // at once.
    top.Destroy();
    EXPECT_EQ(Simulation::VisibleBanners().size(), 1u);
}

// With a refresh every 60 seconds, the first ad arrives soon after LoadAd and the second after the
// refresh. Running 62 seconds leaves about two seconds for load latency and stays well short of a
// third ad at around 120. Each refreshed ad is a new one, so it is paid as well.
TEST_F(GmaTest, AVisibleBannerRefreshesAndIsPaidAgain) {
    Simulation::settings.bannerRefreshSeconds = 60.0;
    BannerView view("banner-1", AdSize::MediumRectangle, AdPosition::BottomLeft);
    auto counts = Count(view);
    view.LoadAd(AdRequest{});
    eng.RunFor(62.0);
    EXPECT_EQ(counts->loaded, 2);
    EXPECT_EQ(counts->paid, 2);
}

TEST_F(GmaTest, BannerFillFollowsItsSizeSwitch) {
    // Fill is switched per format, and the view's size picks the format: MediumRectangle looks up
    // MRec, which is off here, while Banner keeps its own switch and still loads.
    Simulation::settings.fill[AdFormat::MRec] = false;
    BannerView mrec("mrec", AdSize::MediumRectangle, AdPosition::Center);
    BannerView banner("banner", AdSize::Banner, AdPosition::Top);
    auto m = Count(mrec), b = Count(banner);
    mrec.LoadAd(AdRequest{});
    banner.LoadAd(AdRequest{});
    eng.RunFor(1.0);
    EXPECT_EQ(m->failed, 1);
    EXPECT_EQ(b->loaded, 1);
}

// The extra belongs to the request, not to the view or its size: both views have the same size,
// and the one loaded with "collapsible" changes. The flag turns true with the arrival of the ad,
// not with the call to LoadAd.
TEST_F(GmaTest, TheCollapsibleExtraMakesACollapsibleBanner) {
    BannerView plain("banner-1", AdSize::Banner, AdPosition::Top);
    BannerView collapsible("banner-2", AdSize::Banner, AdPosition::Bottom);
    AdRequest request;
    request.extras["collapsible"] = "bottom";
    plain.LoadAd(AdRequest{});
    collapsible.LoadAd(request);
    EXPECT_FALSE(collapsible.IsCollapsible()) << "not before it loaded";
    eng.RunFor(1.0);
    EXPECT_FALSE(plain.IsCollapsible());
    EXPECT_TRUE(collapsible.IsCollapsible());
}

// Covers both ways a view can go away with a load pending: the object itself is deleted, or
// Destroy is called while the object lives on. Both handlers add to one counter, so a single late
// callback from either view fails the test.
TEST_F(GmaTest, ABannerViewDestroyedBeforeItsAdArrivesIsNeverTouched) {
    auto counts = std::make_shared<BannerCounts>();
    {
        auto view = std::make_unique<BannerView>("banner-1", AdSize::Banner, AdPosition::Top);
        view->OnBannerAdLoaded += [counts] { ++counts->loaded; };
        // The scope ends before a frame has run, so the load is still pending when the view is
        // deleted.
        view->LoadAd(AdRequest{});
    }
    BannerView destroyed("banner-2", AdSize::Banner, AdPosition::Top);
    destroyed.OnBannerAdLoaded += [counts] { ++counts->loaded; };
    destroyed.LoadAd(AdRequest{});
    destroyed.Destroy();
    // Other tests see a banner load within one second, so this run goes far beyond the moment a
    // late answer would arrive.
    eng.RunFor(70.0);
    EXPECT_EQ(counts->loaded, 0);
    EXPECT_FALSE(destroyed.IsVisible());
}

// FullWidth stands for the simulated screen width, so 732 gives an ad of 732 by 90, while an
// explicit 300 gets a height of 50. MediumRectangle keeps its fixed 300 by 250 whatever the
// screen.
TEST_F(GmaTest, AdaptiveSizesFollowTheWidth) {
    Simulation::settings.screenWidthDp = 732;
    AdSize full = AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
    AdSize narrow = AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(300);
    EXPECT_EQ(full.Width(), 732);
    EXPECT_EQ(full.Height(), 90);
    EXPECT_EQ(narrow.Height(), 50);
    EXPECT_EQ(full.AdType(), AdSize::Type::AnchoredAdaptive);
    EXPECT_EQ(AdSize::MediumRectangle.Width(), 300);
    EXPECT_EQ(AdSize::MediumRectangle.Height(), 250);
}

// One row of the consent table. The region is where the simulated player is, debug is an optional
// override sent with the request, and formShown says whether the app should be seen paused.
struct ConsentCase {
    DebugGeography region;
    std::optional<DebugGeography> debug;
    ConsentAnswer answer;
    ConsentStatus expected;
    bool formShown;
};

TEST_F(GmaTest, TheConsentFlowEndsAsTheRegionAndThePlayerDecide) {
    // The last two rows set region and override against each other in both directions, and the
    // override wins each time. Accept and Decline both end as Obtained, since that status says an
    // answer was given, not which one; Dismiss leaves it Required.
    const std::vector<ConsentCase> cases = {
        {DebugGeography::EEA, std::nullopt, ConsentAnswer::Accept, ConsentStatus::Obtained, true},
        {DebugGeography::EEA, std::nullopt, ConsentAnswer::Decline, ConsentStatus::Obtained, true},
        {DebugGeography::EEA, std::nullopt, ConsentAnswer::Dismiss, ConsentStatus::Required, true},
        {DebugGeography::RegulatedUSState, std::nullopt, ConsentAnswer::Accept, ConsentStatus::Obtained, true},
        {DebugGeography::Other, std::nullopt, ConsentAnswer::Accept, ConsentStatus::NotRequired, false},
        {DebugGeography::Other, DebugGeography::EEA, ConsentAnswer::Accept, ConsentStatus::Obtained, true},
        {DebugGeography::EEA, DebugGeography::Other, ConsentAnswer::Accept, ConsentStatus::NotRequired, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.region) + " / answer " + std::to_string(int(c.answer)));
        NewCase();
        // The answer the last case gave is saved in the data folder; the SDK's own reset forgets it.
        ConsentInformation::Reset();
        Simulation::settings.consent.geography = c.region;
        Simulation::settings.consent.answer = c.answer;
        ConsentRequestParameters parameters;
        // Without an override the parameters stay as constructed, and the simulated region
        // decides.
        if (c.debug) parameters.consentDebugSettings = ConsentDebugSettings{*c.debug, {}};
        // Both start out holding an error, so an empty value afterwards proves that the callback
        // ran and reported success. Starting empty, a callback that was not called would look the
        // same as a good one.
        std::optional<FormError> updateError{FormError{}}, formError{FormError{}};
        ConsentInformation::Update(parameters, [&](std::optional<FormError> e) { updateError = e; });
        eng.RunFor(1.0);
        ASSERT_FALSE(updateError.has_value());
        bool sawPause = false;
        ConsentForm::LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) { formError = e; });
        // The pause is over again by the end of the loop, so it has to be sampled after every
        // single frame; one look at the end would miss the form.
        for (int i = 0; i < 60 * 5; ++i) {
            eng.Step();
            sawPause = sawPause || Application::isPaused;
        }
        EXPECT_FALSE(formError.has_value());
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), c.expected);
        // Ads may be requested once consent is either Obtained or NotRequired, so in this table
        // Required is the one status that blocks them.
        EXPECT_EQ(ConsentInformation::CanRequestAds(), c.expected != ConsentStatus::Required);
        EXPECT_EQ(sawPause, c.formShown);
        EXPECT_FALSE(Application::isPaused);
    }
}

// The desktop window's player answers the form: it stays until then, their answer counts, and
// the form's own timer (when it does not wait) never answers a second time.
TEST_F(GmaTest, APersonAnswersTheConsentFormAndTheirAnswerCountsOnce) {
    // One row: whether the form waits for the player, the answer the player gives, and the status
    // it should leave.
    struct Case {
        bool waits;
        ConsentAnswer answer;
        ConsentStatus expected;
    };
    // The first two rows wait without limit. The third leaves the timer running, and the player's
    // Decline has to beat it.
    for (const Case& c : {Case{true, ConsentAnswer::Accept, ConsentStatus::Obtained}, Case{true, ConsentAnswer::Dismiss, ConsentStatus::Required},
                          Case{false, ConsentAnswer::Decline, ConsentStatus::Obtained}}) {
        SCOPED_TRACE(int(c.answer));
        NewCase();
        ConsentInformation::Reset();
        Simulation::settings.consent.geography = DebugGeography::EEA;
        Simulation::settings.consent.waitForPlayer = c.waits;
        Simulation::settings.consent.answer = ConsentAnswer::Dismiss;  // what the timer would answer
        ConsentInformation::Update({}, [](auto) {});
        eng.RunFor(1.0);
        // Update only fetches the consent state; until the form is asked for there is nothing to
        // answer, and the call reports that with false.
        EXPECT_FALSE(Simulation::AnswerConsentForm(ConsentAnswer::Accept)) << "no form shows yet";
        int answers = 0;
        ConsentForm::LoadAndShowConsentFormIfRequired([&](std::optional<FormError>) { ++answers; });
        // Ten seconds show that a waiting form does not close by itself. Half a second stays ahead
        // of the timer in the row that has one, so the form is still open for the player.
        eng.RunFor(c.waits ? 10.0 : 0.5);
        ASSERT_TRUE(Simulation::ConsentFormShowing());
        EXPECT_TRUE(Application::isPaused);
        // FormError is a simulated outcome, not something a player can choose. It is refused and
        // leaves the form open, as the next call still gets its answer accepted.
        EXPECT_FALSE(Simulation::AnswerConsentForm(ConsentAnswer::FormError));
        EXPECT_TRUE(Simulation::AnswerConsentForm(c.answer));
        // Gives a leftover timer time to go off. A second answer would raise the count to 2, and
        // in the Accept and Decline rows the timer's Dismiss could also turn Obtained into
        // Required.
        eng.RunFor(5.0);
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(Simulation::ConsentFormShowing());
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), c.expected);
        EXPECT_FALSE(Application::isPaused);
    }
}

// Two separate failures: first the request for consent information fails because the device is
// offline, then the request succeeds and the form itself fails.
TEST_F(GmaTest, ConsentErrorsReachTheCallback) {
    Application::internetReachability = engine::NetworkReachability::NotReachable;
    std::optional<FormError> error;
    ConsentInformation::Update({}, [&](std::optional<FormError> e) { error = e; });
    eng.RunFor(1.0);
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->message.empty());

    Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    Simulation::settings.consent.answer = ConsentAnswer::FormError;
    ConsentInformation::Update({}, [](auto) {});
    eng.RunFor(1.0);
    // Clears the error left by the offline request, so that the one found below can only come from
    // the form.
    error.reset();
    ConsentForm::LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) { error = e; });
    // One frame is enough here because a form that fails does not wait for a player's answer.
    eng.Step();
    ASSERT_TRUE(error.has_value());
    // The failed form gave no consent, so ads remain blocked.
    EXPECT_FALSE(ConsentInformation::CanRequestAds());
}

// Simulation::Reset drops what is held in memory, so the consent and the preference found after it
// must have come back from the data folder.
TEST_F(GmaTest, AGivenAnswerIsRememberedInTheDataFolderAcrossARestart) {
    ConsentInformation::Update({}, [](auto) {});
    eng.RunFor(1.0);
    ConsentForm::LoadAndShowConsentFormIfRequired([](auto) {});
    eng.RunFor(5.0);
    ASSERT_TRUE(ConsentInformation::CanRequestAds());
    ApplicationPreferences::SetInt("gad_has_consent_for_cookies", 1);

    Simulation::Reset();  // as after a restart of the app
    EXPECT_TRUE(ConsentInformation::CanRequestAds());
    EXPECT_EQ(ApplicationPreferences::GetInt("gad_has_consent_for_cookies"), 1);
    EXPECT_EQ(Simulation::ApplicationPreferenceInts().at("gad_has_consent_for_cookies"), 1);

    // The SDK's own reset also forgets the saved answer. The second Simulation::Reset proves it:
    // if the answer were still on disk it would be read again and the status would not be Unknown.
    ConsentInformation::Reset();
    Simulation::Reset();
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(ConsentInformation::CanRequestAds());
}

// In a region without consent rules the privacy form answers with an error. In the EEA it opens,
// takes the simulated player's answer and ends without one.
TEST_F(GmaTest, ThePrivacyOptionsFormIsOnlyOfferedWhereTheRegionNeedsIt) {
    Simulation::settings.consent.geography = DebugGeography::Other;
    ConsentInformation::Update({}, [](auto) {});
    eng.RunFor(1.0);
    std::optional<FormError> error;
    ConsentForm::ShowPrivacyOptionsForm([&](std::optional<FormError> e) { error = e; });
    eng.Step();
    EXPECT_TRUE(error.has_value());

    // The region is changed in the settings and then requested again, so the form is judged by the
    // new consent information.
    Simulation::settings.consent.geography = DebugGeography::EEA;
    ConsentInformation::Update({}, [](auto) {});
    eng.RunFor(1.0);
    // Put back to an error on purpose: an empty value below then shows that the second form
    // answered without one.
    error = FormError{};
    ConsentForm::ShowPrivacyOptionsForm([&](std::optional<FormError> e) { error = e; });
    eng.RunFor(5.0);
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
}

TEST_F(GmaTest, TheShippedDefaultsFileLoads) {
    // LoadDefaults reports success as an empty string and failure as the message itself, so
    // comparing with "" also prints the reason when the file is refused.
    ASSERT_EQ(Simulation::LoadDefaults(std::filesystem::path(MUDROAD_SOURCE_DIR) / "sim/ads.json"), "");
    EXPECT_TRUE(Simulation::Defaults().fill.at(AdFormat::Interstitial));
    EXPECT_EQ(Simulation::Defaults().paid.at(AdFormat::Interstitial).value, 1500);
    EXPECT_EQ(Simulation::Defaults().consent.geography, DebugGeography::EEA);
    // Reads settings rather than Defaults: loading the file has to reach the live settings too,
    // not only the stored defaults.
    EXPECT_EQ(Simulation::settings.watchSeconds.at(AdFormat::Rewarded), 15.0);
}

// Every refusal must name the file and the exact field, or the parse error where there is no field
// to name, and must leave the loaded defaults as they were.
TEST_F(GmaTest, ABadDefaultsFileIsRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The rows cover a wrong type, an unknown key, a number out of range, an unknown word, a
    // fraction where whole micros are needed, a missing top section and text that breaks off
    // early.
    const Case cases[] = {
        {R"({"admob": {"fill": {"banner": "yes"}}})", "admob.fill.banner: expected true or false"},
        {R"({"admob": {"fill": {"video": true}}})", "admob.fill.video: unknown ad format"},
        {R"({"admob": {"loadLatencySeconds": -1}})", "admob.loadLatencySeconds: expected seconds from 0 to 86400, got -1"},
        {R"({"admob": {"consent": {"answer": "maybe"}}})", "admob.consent.answer: expected one of accept, decline, dismiss, form-error, got \"maybe\""},
        {R"({"admob": {"paid": {"banner": {"valueMicros": 1.5}}}})", "admob.paid.banner.valueMicros: expected a whole number"},
        {R"({"max": {}})", "admob: is missing"},
        {R"({"admob": )", "not valid JSON"},
    };
    // Taken before the first bad file. One row offers a latency of -1, so a loader that stored
    // values before checking them would be caught by the comparison at the end.
    const double before = Simulation::Defaults().loadLatencySeconds;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto file = sdktest::WriteFile(dir.path() / "ads.json", c.text);
        std::string error = Simulation::LoadDefaults(file);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // A file that does not exist is reported in the same way, through the returned message.
    EXPECT_NE(Simulation::LoadDefaults(dir.path() / "missing.json").find("missing.json"), std::string::npos);
    EXPECT_EQ(Simulation::Defaults().loadLatencySeconds, before) << "a refused file changes nothing";
}

}  // namespace
