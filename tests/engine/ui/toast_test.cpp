// Toasts: shown at the bottom centre for their seconds of real time, replaced by the next one.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/game_object.h"
#include "engine/render/draw_list.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "engine/ui/toast.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Drives the static Toast class through the fixture's engine and checks it from two sides: its own
// isShowing and currentText, and the text item that reaches a freshly built draw list. Time moves
// only through eng.RunFor and eng.Step, so each expiry check sits a little before or after the
// limit instead of exactly on it.
class ToastTest : public testsupport::EngineTest {
protected:
    DrawList list;

    // Rebuilds the list on each call, so a returned pointer is good only until the next call. Null
    // means that no text item has exactly this text.
    const UiItem* drawn(std::string_view text) {
        BuildDrawList(list);
        for (const UiItem& item : list.ui)
            if (item.kind == UiKind::Text && item.text == text) return &item;
        return nullptr;
    }
};

TEST_F(ToastTest, AToastShowsForTwoSecondsAtTheBottomCentreInItsColour) {
    Toast::Show("Successfully Purchased!");
    EXPECT_TRUE(Toast::isShowing());
    EXPECT_EQ(Toast::currentText(), "Successfully Purchased!");
    const UiItem* item = drawn("Successfully Purchased!");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->color, Color::black());
    EXPECT_FLOAT_EQ(item->rect.x + item->rect.w / 2, 640.0f);  // centred
    EXPECT_LT(item->rect.y, 150.0f);                             // near the bottom (y up)

    // 1.95 s is just short of the default two seconds, and 1.95 + 0.1 = 2.05 s is just past them,
    // which leaves room for the frame steps.
    eng.RunFor(1.95);
    EXPECT_TRUE(Toast::isShowing());
    eng.RunFor(0.1);
    EXPECT_FALSE(Toast::isShowing());
    EXPECT_EQ(Toast::currentText(), "");
    EXPECT_EQ(drawn("Successfully Purchased!"), nullptr);
}

TEST_F(ToastTest, ANewToastReplacesTheOldOneAndRunsItsOwnTime) {
    Toast::Show("Do not have enough coins.");
    eng.RunFor(1.5);
    Toast::Show("Successfully Rewarded!", 2, {0, 0.5f, 0, 1});
    EXPECT_EQ(Toast::currentText(), "Successfully Rewarded!");
    EXPECT_EQ(drawn("Do not have enough coins."), nullptr);
    eng.RunFor(1.0);  // the first toast's time is over; the second's is not
    EXPECT_TRUE(Toast::isShowing());
    // 1.0 + 1.05 = 2.05 s of the second toast's own two seconds.
    eng.RunFor(1.05);
    EXPECT_FALSE(Toast::isShowing());
}

TEST_F(ToastTest, AToastRunsOutWhileTheGameIsPausedAndOutlivesASceneChange) {
    // With the scale at 0 no game time passes, so the toast can run out only if it counts real
    // time.
    Time::timeScale = 0;
    Toast::Show("Please fill all information.");
    eng.RunFor(2.05);
    EXPECT_FALSE(Toast::isShowing());
    Time::timeScale = 1;

    SceneManager::Register("Empty", 7, [](Scene&) {});
    Toast::Show("Successfully Purchased!");
    SceneManager::LoadScene("Empty");
    // Half a second is well inside the two, so an empty text here would come from the scene change
    // and not from expiry.
    eng.RunFor(0.5);
    EXPECT_EQ(Toast::currentText(), "Successfully Purchased!");
}

TEST_F(ToastTest, UnusableSecondsShowNothing) {
    // NaN makes every ordering comparison false, so a plain "seconds <= 0" check would let it
    // through, and an infinite toast would never run out.
    for (float seconds : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
        Toast::Show("Successfully Purchased!", seconds);
        EXPECT_FALSE(Toast::isShowing()) << seconds;
    }
}

TEST_F(ToastTest, AToastWhosePartsWereDestroyedIsMadeAgain) {
    Toast::Show("Successfully Purchased!");
    Destroy(GameObject::Find("ToastText"));
    eng.Step();
    Toast::Show("Successfully Rewarded!");
    eng.Step();
    EXPECT_EQ(Toast::currentText(), "Successfully Rewarded!");
    EXPECT_NE(drawn("Successfully Rewarded!"), nullptr);
}

}  // namespace
