// Letterbox arithmetic for the canvas inside the window.
#include "app/desktop/ui/letterbox.h"

#include <algorithm>

namespace desktop {

namespace {
// Scales a 1280x720 canvas evenly into a window and maps window points back; an empty box from Fit
// is caught before either mapping divides by its size.
constexpr float kCanvasW = 1280.0f;
constexpr float kCanvasH = 720.0f;
}  // namespace

Letterbox Letterbox::Fit(float windowWidth, float windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {0, 0, 0, 0};
    // The tighter direction wins: a 1000x720 window gives 0.78125, a 1000x562.5 box and bars 78.75
    // high.
    const float scale = std::min(windowWidth / kCanvasW, windowHeight / kCanvasH);
    Letterbox box;
    box.width = kCanvasW * scale;
    box.height = kCanvasH * scale;
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
}

std::optional<engine::Vector2> Letterbox::ToCanvas(float windowX, float windowY) const {
    if (width <= 0 || height <= 0) return std::nullopt;
    const float cx = (windowX - x) / width * kCanvasW;
    const float cy = kCanvasH - (windowY - y) / height * kCanvasH;
    // Half-open: the box's top edge gives cy 720, outside; its bottom edge gives 0, inside.
    if (cx < 0 || cx >= kCanvasW || cy < 0 || cy >= kCanvasH) return std::nullopt;
    return engine::Vector2{cx, cy};
}

float Letterbox::CanvasXFromWindow(float windowX) const {
    if (width <= 0) return 0;
    return std::clamp((windowX - x) / width * kCanvasW, 0.0f, kCanvasW);
}

}  // namespace desktop
