// A frames-per-second overlay: an immediate-mode label read out twice a second.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/gui.h"

// Where on the screen the label sits.
enum class TextPosition {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

class FPScounter : public engine::Component {
public:
    static constexpr int kLabelWidth = 300;  // pixels
    static constexpr int kLabelHeight = 50;  // pixels

    float updateInterval = 0.5f;  // seconds between readings
    float accum = 0;              // sum of time scale / frame time over the interval
    int frames = 0;               // frames in the interval
    float timeleft = 0;           // seconds left in the interval; updateInterval from Start on
    float fps = 0;                // last reading
    engine::GUIStyle textStyle;   // bold, size 25, made at Start
    TextPosition textPosition = TextPosition::TopLeft;
    engine::Color textColor{1, 0, 0, 1};

    // The 300 × 50 label rectangle for a screen of `width` × `height` pixels; halves are rounded
    // toward zero, and an unknown position counts as TopLeft.
    static engine::ScreenRect LabelRect(TextPosition position, int width, int height);
    // The reading with two decimals followed by "FPS": "59.94FPS".
    std::string LabelText() const;

    void Start() override;
    void Update() override;
    // Draws the label for this frame (the engine's interface pass is its immediate-mode labels).
    void LateUpdate() override;
};
