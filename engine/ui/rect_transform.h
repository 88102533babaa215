// RectTransform: an element's placement in the 1280x720 reference canvas, and its layout.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// A rectangle in reference-canvas units, x right from the left edge and y up from the bottom.
struct CanvasRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const CanvasRect&) const = default;
    bool Contains(const Vector2& point) const { return point.x >= x && point.x < x + w && point.y >= y && point.y < y + h; }
};

// Anchors and pivot are 0..1 of the parent's rectangle; positions and sizes in canvas units.
class RectTransform : public Component {
public:
    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;
    static CanvasRect ReferenceCanvas() { return {0, 0, kReferenceWidth, kReferenceHeight}; }

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;  // of the pivot, from the anchors' reference point
    Vector2 sizeDelta{100, 100};  // added to the span between the anchors

    // This element's rectangle inside its parent's.
    CanvasRect Layout(const CanvasRect& parent) const;
};

}  // namespace engine
