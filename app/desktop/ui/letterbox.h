// Letterbox: where the 1280x720 canvas sits in a window of any size, and window points to canvas points.
#pragma once

#include <optional>

#include "engine/math.h"

namespace desktop {

struct Letterbox {
    // The canvas area inside the window, in window units with y down from the top-left corner.
    float x = 0, y = 0, width = 1280, height = 720;

    // The largest 16:9 area centred in a window of `windowWidth` x `windowHeight`; bars fill the
    // rest. A window of 0 or less in either direction (minimised) gets an empty area.
    static Letterbox Fit(float windowWidth, float windowHeight);
    // Window units per canvas unit.
    float scale() const { return width / 1280.0f; }
    // A window point (y down) as a canvas point (y up), or nothing when it falls on a bar.
    std::optional<engine::Vector2> ToCanvas(float windowX, float windowY) const;
    // A canvas x (0..1280) as a window x, clamped: for dragging a slider past the canvas edge.
    float CanvasXFromWindow(float windowX) const;
};

}  // namespace desktop
