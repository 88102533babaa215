// Button shine: the sweep's timing, play and stop with and without reset, and the band drawn.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/render/draw_list.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/button_shine.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Sweeps a highlight across a 200 by 80 button on the virtual clock and checks where it is,
// whether it shows and how it is drawn. The fixture builds the button, a badge child and the
// shine, with timings set before a test calls Play. Play and Stop steer the sweep, location and
// highlightShown report it, and one test builds a draw list to find the band itself.
class ButtonShineTest : public testsupport::EngineTest {
protected:
    GameObject& button = GameObject::Create("StormButton");
    GameObject& badge = GameObject::Create("LockBadge", &button.transform());
    ButtonShine& shine = button.AddComponent<ButtonShine>();

    ButtonShineTest() {
        auto& rect = button.AddComponent<RectTransform>();
        rect.sizeDelta = {200, 80};
        button.AddComponent<Image>();
        button.AddComponent<Button>();
        shine.duration = 1.0f;
        shine.loopDelay = 0.5f;
    }
};

TEST_F(ButtonShineTest, TheHighlightCrossesTheButtonThenWaitsAndSweepsAgain) {
    shine.Play();
    EXPECT_TRUE(shine.isPlaying());
    struct Case {
        double at;
        float location;
        bool shown;
    };
    // One cycle is the 1 s sweep plus the 0.5 s delay. 1.2 s falls in the delay, where the
    // location reads 0 and the band is hidden; 1.75 s is 0.25 s into the second sweep.
    const Case cases[] = {{0.25, 0.25f, true}, {0.75, 0.75f, true}, {1.2, 0, false}, {1.75, 0.25f, true}};
    double now = 0;
    for (const Case& c : cases) {
        eng.RunFor(c.at - now);
        now = c.at;
        EXPECT_NEAR(shine.location(), c.location, 0.02f) << "at " << c.at;
        EXPECT_EQ(shine.highlightShown(), c.shown) << "at " << c.at;
    }
}

TEST_F(ButtonShineTest, StopAndPlayWithAndWithoutReset) {
    shine.Play();
    eng.RunFor(0.5);
    shine.Stop(false);  // frozen where it is
    eng.RunFor(0.3);
    EXPECT_FALSE(shine.isPlaying());
    EXPECT_NEAR(shine.location(), 0.5f, 0.02f);
    EXPECT_TRUE(shine.highlightShown());

    shine.Play(false);  // goes on from there
    eng.RunFor(0.25);
    EXPECT_NEAR(shine.location(), 0.75f, 0.02f);

    shine.Stop(true);
    // No frame runs between the stop and this check, so a resetting stop must act at once.
    EXPECT_EQ(shine.location(), 0.0f);
    EXPECT_FALSE(shine.highlightShown());

    shine.Play(true);
    eng.RunFor(0.25);
    EXPECT_NEAR(shine.location(), 0.25f, 0.02f);
}

TEST_F(ButtonShineTest, TheSweepRunsOnRealTimeOverAPausedGame) {
    Time::timeScale = 0;
    shine.Play();
    eng.RunFor(0.5);
    EXPECT_NEAR(shine.location(), 0.5f, 0.02f);
}

TEST_F(ButtonShineTest, TheBandIsDrawnInsideTheButtonAfterItsOtherChildren) {
    shine.Play();
    eng.RunFor(0.5);
    ASSERT_EQ(button.transform().childCount(), 2);
    EXPECT_EQ(&button.transform().GetChild(0).gameObject(), &badge);  // the badge stays first
    DrawList list;
    BuildDrawList(list);
    const UiItem* buttonItem = nullptr;
    const UiItem* band = nullptr;
    // Both pointers refer to entries in the list, so it must not be rebuilt or grown while they
    // are in use.
    for (const UiItem& item : list.ui) {
        if (item.kind == UiKind::Button) buttonItem = &item;
        // An item may have no element, so that is tested before its object is compared with the
        // button's second child.
        if (item.kind == UiKind::Image && item.element && &item.element->gameObject() == &button.transform().GetChild(1).gameObject()) band = &item;
    }
    ASSERT_NE(buttonItem, nullptr);
    ASSERT_NE(band, nullptr);
    EXPECT_GE(band->rect.x, buttonItem->rect.x);
    EXPECT_LE(band->rect.x + band->rect.w, buttonItem->rect.x + buttonItem->rect.w + 1e-3f);
    EXPECT_NEAR(band->rect.w, 200 * shine.highlightWidth, 1e-3f);
    EXPECT_NEAR(band->color.a, shine.color.a, 0.01f);  // at its brightest half way across
}

TEST_F(ButtonShineTest, OneSweepWithoutLoop) {
    shine.loop = false;
    shine.Play();
    // Ends 0.1 s past the sweep. A looping shine would be hidden here too, during its delay, so
    // the isPlaying check is needed to tell a finished sweep apart.
    eng.RunFor(1.1);
    EXPECT_FALSE(shine.isPlaying());
    EXPECT_FALSE(shine.highlightShown());
}

}  // namespace
