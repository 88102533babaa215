// The frame counter: readings over half a second, the label's text, colour, style and rectangle.
#include <gtest/gtest.h>

#include <memory>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/gui.h"
#include "engine/ui/screen.h"
#include "game/gameplay/fps_counter.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::ScreenRect;

namespace {

// The fixture runs the engine on a virtual clock of 1/30 s a frame, which makes the expected
// reading exactly 30.00. The counter is a member, so it exists before the first frame of a test.
// Tests step the engine and then read either the label drawn in that frame or the counter's own
// text.
class FPScounterTest : public testsupport::EngineTest {
protected:
    FPScounterTest() : EngineTest(options()) {}
    // Static because it runs while the base class is still being constructed, before this
    // fixture's members exist.
    static engine::EngineOptions options() {
        engine::EngineOptions o;
        o.clock = std::make_unique<engine::VirtualClock>(1.0 / 30.0);
        return o;
    }
    FPScounter& counter = GameObject::Create("FPS").AddComponent<FPScounter>();
};

TEST_F(FPScounterTest, ThirtyFramesASecondReadThirtyAfterTheFirstHalfSecond) {
    // Two frames are about 0.07 s, well short of the half second a reading needs, so the label
    // still shows its starting value. One label after two frames also shows that the list does not
    // grow from frame to frame.
    eng.RunFrames(2);
    ASSERT_EQ(engine::GUI::Labels().size(), 1u);
    EXPECT_EQ(engine::GUI::Labels()[0].text, "0.00FPS");
    eng.RunFor(0.5);
    const engine::GUILabel& label = engine::GUI::Labels().at(0);
    EXPECT_EQ(label.text, "30.00FPS");
    EXPECT_EQ(label.rect, (ScreenRect{10, 10, 300, 50}));
    EXPECT_EQ(label.style.fontSize, 25);
    EXPECT_EQ(label.style.fontStyle, engine::FontStyle::Bold);
    EXPECT_EQ(label.style.textColor, (engine::Color{1, 0, 0, 1}));
}

TEST_F(FPScounterTest, APauseOfGameTimeHoldsTheReadingInsteadOfSpoilingIt) {
    eng.RunFor(0.6);
    engine::Time::timeScale = 0.0f;
    // These 2 s are 60 frames that add no game time. If they were counted, the next reading would
    // divide them by half a second of game time and come out far above 30.
    eng.RunFor(2.0);
    EXPECT_EQ(counter.LabelText(), "30.00FPS");
    engine::Time::timeScale = 1.0f;
    eng.RunFor(0.6);
    EXPECT_EQ(counter.LabelText(), "30.00FPS");
}

TEST_F(FPScounterTest, TheLabelSitsWhereItsPositionSaysOnTheScreenItIsDrawnOn) {
    // The size changes after the counter was created, so the rectangle has to be worked out at
    // drawing time: x = (1001 - 300) / 2 = 350 and y = 721 - 50 - 10 = 661.
    engine::Screen::width = 1001;
    engine::Screen::height = 721;
    counter.textPosition = TextPosition::BottomCenter;
    eng.Step();
    EXPECT_EQ(engine::GUI::Labels().at(0).rect, (ScreenRect{350, 661, 300, 50}));
}

// LabelRect is static and takes the screen size as arguments, so no engine is needed. Right and
// bottom keep a margin of 10: 1001 - 300 - 10 = 691 and 721 - 50 - 10 = 661. A value outside the
// enum, such as 42, falls back to the top left corner.
TEST(FPScounterRect, EachPositionHasItsCornerWithHalvesRoundedTowardZero) {
    struct Case {
        TextPosition position;
        float x, y;
    };
    // W = 1001 and H = 721 make both halves odd: (1001 − 300) / 2 = 350, (721 − 50) / 2 = 335.
    const Case cases[] = {{TextPosition::TopLeft, 10, 10},      {TextPosition::TopCenter, 350, 10},
                          {TextPosition::TopRight, 691, 10},    {TextPosition::MiddleLeft, 10, 335},
                          {TextPosition::MiddleCenter, 350, 335}, {TextPosition::MiddleRight, 691, 335},
                          {TextPosition::BottomLeft, 10, 661},  {TextPosition::BottomCenter, 350, 661},
                          {TextPosition::BottomRight, 691, 661}, {static_cast<TextPosition>(42), 10, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(FPScounter::LabelRect(c.position, 1001, 721), (ScreenRect{c.x, c.y, 300, 50})) << int(c.position);
    // A screen narrower than the label: the half of −21 rounds toward zero, to −10.
    EXPECT_EQ(FPScounter::LabelRect(TextPosition::TopCenter, 279, 720).x, -10.0f);
}

}  // namespace
