// Immediate-mode screen labels: text drawn for one frame where a rectangle in screen pixels says
// (an FPS counter, debug read-outs), without any object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ui/text.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

struct GUIStyle {
    int fontSize = 14;  // pixels
    FontStyle fontStyle = FontStyle::Normal;
    Color textColor = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
};

// Screen pixels: x right and y down from the top-left corner of the screen (Screen::width × height).
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

struct GUILabel {
    ScreenRect rect;
    std::string text;
    GUIStyle style;
};

namespace GUI {
// Adds a label to this frame: the draw list built after the frame lists it with the UI (over every
// canvas), and the next frame starts without it, so a label shows while it is drawn every frame.
// An empty text draws nothing.
void Label(const ScreenRect& rect, std::string_view text, const GUIStyle& style = {});
// The labels of the current frame, in the order they were drawn.
const std::vector<GUILabel>& Labels();
}  // namespace GUI

namespace detail {
// Engine side: drops the last frame's labels as a frame begins (their storage is kept).
void BeginGuiFrame();
}  // namespace detail

}  // namespace engine
