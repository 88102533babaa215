// Subtitles: the mixer's weights, colour and alpha, and the cross-fade of two clips on a timeline.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/game_object.h"
#include "engine/timeline/timeline.h"
#include "engine/ui/text.h"
#include "game/gameplay/subtitle_data.h"
#include "game/gameplay/subtitle_mixer.h"
#include "game/gameplay/subtitle_track.h"
#include "tests/support/engine_fixture.h"

using engine::ClipInput;
using engine::GameObject;

namespace {

// Checks how the mixer turns clip weights into a text's string, colour and alpha, first with
// inputs made by hand and then through a timeline. Input i belongs to clip i, and a clip shows
// only above half weight, with its own alpha scaled by 2 × (weight − 0.5). In the timeline test
// the weights come from the overlap of two clips, so setting the time is enough to drive the same
// fade.
constexpr float kTolerance = 1e-4f;

class SubtitleTest : public testsupport::EngineTest {
protected:
    engine::Text& text = GameObject::Create("Subtitles").AddComponent<engine::Text>();
    // The two clips differ in red (1 against 0) and in alpha (1 against 0.8), so the results show
    // whose colour was used and that a clip's own alpha is multiplied in.
    SubtitleDataPlayable farmer{"Welcome to the farm.", {1, 0.5f, 0, 1}};
    SubtitleDataPlayable trader{"Two goats, please.", {0, 0, 1, 0.8f}};
};

TEST(SubtitleDefaults, AClipStartsWithItsPlaceholderTextInWhite) {
    const SubtitleData clip;
    EXPECT_EQ(clip.CreatePlayable().text, "A Subtitle");
    EXPECT_EQ(clip.CreatePlayable().color, engine::Color::white());
}

TEST_F(SubtitleTest, TheMixerShowsTheClipAboveHalfWeightAndFadesAlphaFromHalfToFull) {
    const SubtitleMixer mixer({farmer, trader});
    struct Case {
        float farmerWeight, traderWeight;
        bool traderPlaying;
        const char* shown;
        float red, alpha;
    };
    const Case cases[] = {
        {1.0f, 0.0f, false, "Welcome to the farm.", 1.0f, 1.0f},
        {0.75f, 0.25f, true, "Welcome to the farm.", 1.0f, 0.5f},
        {0.5f, 0.5f, true, "", 0.0f, 0.0f},                    // the moment of the switch: neither
        {0.4f, 0.6f, true, "Two goats, please.", 0.0f, 0.16f},  // 2 × 0.1 × 0.8
        {0.0f, 1.0f, true, "Two goats, please.", 0.0f, 0.8f},
        {0.0f, 1.0f, false, "", 0.0f, 0.0f},  // not playing: skipped
        {0.0f, 0.0f, false, "", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The farmer counts as playing whenever his weight is above zero. The trader's flag comes
        // from the case, which allows a row with full weight on a clip that is not playing.
        const ClipInput inputs[] = {{c.farmerWeight, 0, c.farmerWeight > 0}, {c.traderWeight, 0, c.traderPlaying}};
        // The rows share one text, so a row that shows nothing must also clear the string and
        // colour left by the row before it.
        mixer.ProcessFrame(engine::Ref<engine::Object>(&text), inputs);
        EXPECT_EQ(text.text, c.shown) << c.farmerWeight << " / " << c.traderWeight;
        EXPECT_NEAR(text.color.r, c.red, kTolerance) << c.farmerWeight << " / " << c.traderWeight;
        EXPECT_NEAR(text.color.a, c.alpha, kTolerance) << c.farmerWeight << " / " << c.traderWeight;
    }
}

TEST_F(SubtitleTest, TheMixerLeavesABindingThatIsNotATextAndSkipsInputsItHasNoClipFor) {
    GameObject& camera = GameObject::Create("Camera");
    const SubtitleMixer mixer({farmer});
    // Two inputs at full weight against a mixer with one clip: the second has no partner and must
    // not disturb the first.
    const ClipInput inputs[] = {{1.0f, 0, true}, {1.0f, 0, true}};
    mixer.ProcessFrame(engine::Ref<engine::Object>(&camera), inputs);  // nothing to do, nothing thrown
    mixer.ProcessFrame(engine::Ref<engine::Object>(nullptr), inputs);
    mixer.ProcessFrame(engine::Ref<engine::Object>(&text), inputs);
    EXPECT_EQ(text.text, "Welcome to the farm.");
    EXPECT_NEAR(text.color.a, 1.0f, kTolerance);
}

TEST_F(SubtitleTest, OverlappingClipsSwitchTextWhereTheIncomingWeightPassesOneHalf) {
    GameObject& cutscene = GameObject::Create("Cutscene");
    cutscene.SetActive(false);
    engine::Timeline& timeline = cutscene.AddComponent<engine::Timeline>();
    SubtitleTrack& track = timeline.AddTrack<SubtitleTrack>();
    track.binding = engine::Ref<engine::Object>(&text);
    track.AddClip(0, 2).data.subtitleData = farmer;
    track.AddClip(1, 2).data.subtitleData = trader;  // cross-fade from 1 s to 2 s
    cutscene.SetActive(true);                        // plays on awake
    ASSERT_TRUE(timeline.isPlaying());
    // Paused, the timeline moves only through SetTime. The text is read right after each call,
    // without a frame in between.
    timeline.Pause();

    struct Case {
        double at;
        const char* shown;
        float alpha;
    };
    // During the overlap the trader's weight is the time minus 1. At 1.45 s the farmer still has
    // 0.55, giving alpha 2 × 0.05 = 0.1; at 1.55 s the trader has 0.55, giving 2 × 0.05 × 0.8 =
    // 0.08.
    const Case cases[] = {{0.5, "Welcome to the farm.", 1.0f},
                          {1.25, "Welcome to the farm.", 0.5f},
                          {1.45, "Welcome to the farm.", 0.1f},
                          {1.55, "Two goats, please.", 0.08f},
                          {1.75, "Two goats, please.", 0.4f},
                          {2.5, "Two goats, please.", 0.8f}};
    for (const Case& c : cases) {
        timeline.SetTime(c.at);
        EXPECT_EQ(text.text, c.shown) << "at " << c.at << " s";
        EXPECT_NEAR(text.color.a, c.alpha, 1e-3f) << "at " << c.at << " s";
    }
}

}  // namespace
