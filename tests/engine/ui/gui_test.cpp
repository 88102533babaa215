// Immediate-mode labels: drawn for one frame, placed from screen pixels onto the canvas.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/render/draw_list.h"
#include "engine/ui/gui.h"
#include "engine/ui/screen.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Draws the FPS read-out the way the level's counter does, on the frames it is told to.
struct FpsLabel : Component {
    bool draw = true;
    ScreenRect rect{10, 10, 300, 50};
    void Update() override {
        if (!draw) return;
        GUIStyle style;
        style.fontSize = 25;
        style.fontStyle = FontStyle::Bold;
        style.textColor = {1, 0, 0, 1};
        GUI::Label(rect, "59.94FPS", style);
    }
};

class GuiTest : public testsupport::EngineTest {
protected:
    FpsLabel& label = GameObject::Create("FPScounter").AddComponent<FpsLabel>();
    DrawList list;

    const UiItem* find(std::string_view text) {
        BuildDrawList(list);
        for (const UiItem& item : list.ui)
            if (item.text == text) return &item;
        return nullptr;
    }
};

TEST_F(GuiTest, ALabelIsInTheDrawListOfItsFrameAndGoneTheNextFrame) {
    eng.Step();
    const UiItem* item = find("59.94FPS");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, UiKind::Text);
    EXPECT_TRUE(item->bold);
    EXPECT_EQ(item->fontSize, 25);
    EXPECT_EQ(item->color, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(item->element);  // no object behind it

    label.draw = false;
    eng.Step();
    EXPECT_EQ(find("59.94FPS"), nullptr);
    EXPECT_TRUE(GUI::Labels().empty());
}

TEST_F(GuiTest, ScreenPixelsCountFromTheTopLeftAndScaleToTheCanvas) {
    struct Case {
        int screenW, screenH;
        ScreenRect rect;
        CanvasRect canvas;  // y up from the bottom, 1280×720
    };
    const Case cases[] = {
        {1280, 720, {10, 10, 300, 50}, {10, 660, 300, 50}},     // top left
        {1280, 720, {10, 660, 300, 50}, {10, 10, 300, 50}},     // bottom left: y = H − 60
        {2560, 1440, {490, 10, 300, 50}, {245, 690, 150, 25}},  // a larger screen: half size on the canvas
    };
    for (const Case& c : cases) {
        Screen::width = c.screenW;
        Screen::height = c.screenH;
        label.rect = c.rect;
        eng.Step();
        const UiItem* item = find("59.94FPS");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->rect, c.canvas) << c.rect.x << "," << c.rect.y << " on " << c.screenW;
    }
}

TEST_F(GuiTest, LabelsDrawOverTheScenesUi) {
    GameObject& hud = GameObject::Create("Hud");
    hud.AddComponent<RectTransform>();
    hud.AddComponent<Text>().text = "Time = 04:50";
    eng.Step();
    BuildDrawList(list);
    ASSERT_GE(list.ui.size(), 2u);
    EXPECT_EQ(list.ui.back().text, "59.94FPS");
}

}  // namespace
