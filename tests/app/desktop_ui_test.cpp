// The window's pointer and canvas: the letterbox, what a click reaches (images stop it, a child's
// image passes it to its control), press-and-release clicks, toggles, sliders and typing a name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/ui/letterbox.h"
#include "app/desktop/ui/ui_pointer.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/support/engine_fixture.h"

namespace {

using desktop::Letterbox;
using desktop::UiPointer;
using engine::CanvasRect;
using engine::UiItem;
using engine::UiKind;
using engine::Vector2;

// Checks how a window position becomes a canvas position, how one character is removed from UTF-8
// text, and how presses, drags and typing reach the controls. The pointer tests share one path:
// control() or add() lists an element with its rectangle, frame() hands the list to the pointer,
// and then canvas points are pressed, moved and released. The results are read from the controls
// themselves and from what their listeners recorded.
TEST(Letterbox, FitsTheCanvasIntoAnyWindowWithBarsOnTheLongSide) {
    struct Case {
        float w, h;
        Letterbox box;
    };
    // The canvas is 1280 x 720 and the smaller of the two scales wins. For 640 x 720 the scales
    // are 0.5 and 1, so the box is 640 x 360 and the spare 360 rows are split into two bars of
    // 180. Sizes of zero or less give an empty box.
    for (const Case& c : {Case{1280, 720, {0, 0, 1280, 720}}, Case{1920, 1080, {0, 0, 1920, 1080}},
                          Case{1280, 1000, {0, 140, 1280, 720}}, Case{1600, 720, {160, 0, 1280, 720}},
                          Case{640, 720, {0, 180, 640, 360}}, Case{1, 1, {0, 0.21875f, 1, 0.5625f}}, Case{0, 720, {0, 0, 0, 0}},
                          Case{-5, -5, {0, 0, 0, 0}}}) {
        const Letterbox b = Letterbox::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(b.x, c.box.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(b.y, c.box.y) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(b.width, c.box.width) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(b.height, c.box.height) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, MapsWindowPointsToTheCanvasAndNothingOnTheBars) {
    const Letterbox wide = Letterbox::Fit(1600, 720);  // bars 160 wide left and right
    // The box spans x 160 to 1440, so 100 and 1500 both lie on a bar.
    EXPECT_FALSE(wide.ToCanvas(100, 360));
    EXPECT_FALSE(wide.ToCanvas(1500, 360));
    const auto centre = wide.ToCanvas(800, 360);
    ASSERT_TRUE(centre);
    EXPECT_FLOAT_EQ(centre->x, 640);
    EXPECT_FLOAT_EQ(centre->y, 360);
    // The window counts rows from the top, the canvas from the bottom.
    const Letterbox big = Letterbox::Fit(2560, 1440);
    // The scale is 2 here, so the point is 1 canvas unit in from the left and 1 down from the top:
    // x = 2 / 2 = 1, y = 720 - 2 / 2 = 719.
    const auto topLeft = big.ToCanvas(2, 2);
    ASSERT_TRUE(topLeft);
    EXPECT_FLOAT_EQ(topLeft->x, 1);
    EXPECT_FLOAT_EQ(topLeft->y, 719);
    // An empty box has no scale to divide by, so the answer has to be no point at all.
    EXPECT_FALSE(Letterbox::Fit(0, 0).ToCanvas(0, 0));  // minimised
}

TEST(EraseLastCharacter, TakesAWholeUtf8CharacterOff) {
    struct Case {
        std::string before, after;
    };
    // Covers characters of one to four bytes, and empty text, which must stay empty. Taking off
    // just the last byte would leave a broken sequence behind.
    for (const Case& c : {Case{"", ""}, Case{"a", ""}, Case{"Zoë", "Zo"}, Case{"Jan\xE2\x82\xAC", "Jan"},
                          Case{"\xF0\x9F\x9A\x9C", ""}, Case{"ab\xF0\x9F\x9A\x9C", "ab"}}) {
        std::string text = c.before;
        desktop::EraseLastCharacter(text);
        EXPECT_EQ(text, c.after) << c.before;
    }
}

class UiPointerTest : public testsupport::EngineTest {
protected:
    // Creates a root object carrying a T and lists it. T and kind are passed separately and must
    // agree, since nothing here checks one against the other.
    template <class T>
    T& control(const char* name, CanvasRect rect, UiKind kind) {
        auto& c = engine::GameObject::Create(name).AddComponent<T>();
        add(kind, rect, c);
        return c;
    }
    // Call order matters: an element added later lies over the earlier ones, which is how the
    // popup in the panel test covers the button.
    void add(UiKind kind, CanvasRect rect, engine::Component& element) {
        UiItem item;
        item.kind = kind;
        item.rect = rect;
        item.element = engine::Ref<engine::Component>(element);
        items.push_back(item);
    }
    void frame() { pointer.SetFrame(items); }
    void click(Vector2 at) {
        pointer.Press(at);
        pointer.Release(at);
    }

    std::vector<UiItem> items;
    UiPointer pointer;
};

TEST_F(UiPointerTest, AButtonClicksWhenReleasedOverItAndNotWhenTheDragLeftIt) {
    int clicks = 0;
    // The rectangle is x, y, width, height: this button spans x 100 to 300 and y 100 to 180.
    auto& button = control<engine::Button>("Play", {100, 100, 200, 80}, UiKind::Button);
    button.onClick.AddListener([&] { ++clicks; });
    frame();
    pointer.Press(Vector2{150, 120});
    EXPECT_EQ(clicks, 0) << "a press alone does not click";
    EXPECT_EQ(pointer.pressed(), &button);
    pointer.Release(Vector2{150, 130});
    EXPECT_EQ(clicks, 1);
    pointer.Press(Vector2{150, 120});
    pointer.Release(Vector2{600, 600});  // dragged off before letting go
    pointer.Press(Vector2{150, 120});
    pointer.Release(std::nullopt);       // let go over a letterbox bar
    pointer.Press(Vector2{150, 120});
    pointer.Cancel();                    // the window lost the mouse
    // This release is over the button, yet it must not click, because Cancel already dropped the
    // press.
    pointer.Release(Vector2{150, 120});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointerTest, APanelImageOverAButtonStopsTheClickButAChildImageOfTheButtonPassesIt) {
    int clicks = 0;
    auto& button = control<engine::Button>("Buy", {100, 100, 200, 80}, UiKind::Button);
    button.onClick.AddListener([&] { ++clicks; });
    // The button's transform is the icon's parent, and that is what sets it apart from the popup
    // below, which has no parent and therefore blocks.
    auto& icon = engine::GameObject::Create("BuyIcon", &button.gameObject().transform()).AddComponent<engine::Image>();
    add(UiKind::Image, {110, 110, 40, 40}, icon);
    auto& panel = engine::GameObject::Create("Popup").AddComponent<engine::Image>();
    add(UiKind::Image, {250, 0, 500, 500}, panel);  // covers the button's right end
    frame();
    click({120, 120});  // on the button's own icon
    EXPECT_EQ(clicks, 1);
    // x 280 is inside both the button (100 to 300) and the popup (250 to 750); x 200 further down
    // is on the button alone.
    click({280, 120});  // on the popup over the button
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pointer.ControlAt({280, 120}), nullptr);
    EXPECT_EQ(pointer.ControlAt({200, 120}), &button);
}

TEST_F(UiPointerTest, ClicksGoThroughTheInputGateAndSkipWhatWasDestroyedSinceTheFrame) {
    int clicks = 0;
    auto& button = control<engine::Button>("Play", {100, 100, 200, 80}, UiKind::Button);
    button.onClick.AddListener([&] { ++clicks; });
    auto& gate = engine::GameObject::Create("EventSystem");
    gate.AddComponent<engine::EventSystem>();
    auto& toggle = control<engine::Toggle>("Music", {400, 100, 50, 50}, UiKind::Toggle);
    frame();
    // The frame's list is unchanged, so both points still lie on their controls and only the
    // inactive gate can keep the clicks away.
    gate.SetActive(false);  // a loading screen closes the gate
    click({150, 120});
    click({420, 120});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(toggle.isOn);
    gate.SetActive(true);
    click({150, 120});
    click({420, 120});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(toggle.isOn);
    // The toggle is on at this point, so a click that got through would show by switching it off.
    toggle.interactable = false;
    click({420, 120});
    EXPECT_TRUE(toggle.isOn) << "a toggle that is not interactable stays";

    // There is deliberately no frame() after this, so the pointer still works from the list that
    // names the destroyed button.
    engine::Destroy(button.gameObject());
    click({150, 120});  // the frame drawn before still lists it: nothing to click, no crash
    EXPECT_EQ(pointer.ControlAt({150, 120}), nullptr);
}

TEST_F(UiPointerTest, ASliderFollowsTheDragAcrossItsWidthAndStopsAtItsEnds) {
    auto& slider = control<engine::Slider>("Volume", {100, 100, 400, 40}, UiKind::Slider);
    slider.minValue = -80;
    slider.maxValue = 0;
    frame();
    // The value follows the share of the width: (300 - 100) / 400 = 0.5, and -80 + 0.5 * 80 = -40.
    // At x 400 the share is 0.75, giving -20; at x 900 it would be 2 and is held at 1, giving 0.
    pointer.Press(Vector2{300, 110});  // the middle
    EXPECT_FLOAT_EQ(slider.value(), -40);
    pointer.Move(Vector2{400, 500});   // off the slider but still held: x counts
    EXPECT_FLOAT_EQ(slider.value(), -20);
    pointer.Move(Vector2{900, 110});
    EXPECT_FLOAT_EQ(slider.value(), 0);
    pointer.Release(Vector2{900, 110});
    // x 100 is the slider's left end, so a drag still in progress would take the value to -80.
    pointer.Move(Vector2{100, 110});   // released: moving no longer drags
    EXPECT_FLOAT_EQ(slider.value(), 0);
}

TEST_F(UiPointerTest, TypingGoesToTheFocusedFieldWithinItsLimitAndBackspaceTakesWholeCharacters) {
    auto& field = control<engine::InputField>("NameInput", {100, 100, 400, 60}, UiKind::InputField);
    // The limit counts bytes, not characters: Z, o, two bytes of ë and two l make 6, although that
    // is five characters, so the final e is dropped.
    field.characterLimit = 6;
    std::vector<std::string> heard;
    auto listening = field.onValueChanged.Connect([&](const std::string& t) { heard.push_back(t); });
    auto& button = control<engine::Button>("Next", {100, 300, 200, 80}, UiKind::Button);
    frame();
    // Type returns whether a focused field took the text, so a caller can tell when the keys went
    // nowhere.
    EXPECT_FALSE(pointer.Type("x")) << "nothing is focused yet";
    click({150, 120});
    EXPECT_EQ(pointer.focused(), &field);
    EXPECT_TRUE(pointer.Type("Zo"));
    EXPECT_TRUE(pointer.Type("\xC3\xAB"));  // ë
    EXPECT_TRUE(pointer.Type("lle"));       // 7 bytes: cut at the limit, never inside ë
    EXPECT_EQ(field.text, "Zo\xC3\xABll");
    // The three calls remove l, l and ë, taking the text from 6 bytes to 5, 4 and then 2.
    EXPECT_TRUE(pointer.Backspace());
    EXPECT_TRUE(pointer.Backspace());
    EXPECT_TRUE(pointer.Backspace());
    EXPECT_EQ(field.text, "Zo");
    EXPECT_EQ(heard.back(), "Zo");
    click({150, 320});  // a press elsewhere ends the typing
    EXPECT_EQ(pointer.focused(), nullptr);
    EXPECT_FALSE(pointer.Type("x"));
    EXPECT_EQ(field.text, "Zo");
    (void)button;
}

}  // namespace
