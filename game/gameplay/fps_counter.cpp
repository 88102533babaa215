// Averages time scale over frame time for half a second and shows the reading in a screen corner.
#include "game/gameplay/fps_counter.h"

#include <cstdio>

#include "engine/time.h"
#include "engine/ui/screen.h"

engine::ScreenRect FPScounter::LabelRect(TextPosition position, int width, int height) {
    const int centreX = (width - kLabelWidth) / 2;
    const int right = width - kLabelWidth - 10;
    const int middleY = (height - kLabelHeight) / 2;
    const int bottom = height - kLabelHeight - 10;
    int x = 10;
    int y = 10;
    switch (position) {
        case TextPosition::TopLeft: break;
        case TextPosition::TopCenter: x = centreX; break;
        case TextPosition::TopRight: x = right; break;
        case TextPosition::MiddleLeft: y = middleY; break;
        case TextPosition::MiddleCenter: x = centreX; y = middleY; break;
        case TextPosition::MiddleRight: x = right; y = middleY; break;
        case TextPosition::BottomLeft: y = bottom; break;
        case TextPosition::BottomCenter: x = centreX; y = bottom; break;
        case TextPosition::BottomRight: x = right; y = bottom; break;
    }
    return {float(x), float(y), float(kLabelWidth), float(kLabelHeight)};
}

std::string FPScounter::LabelText() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2fFPS", fps);
    return buffer;
}

void FPScounter::Start() {
    timeleft = updateInterval;
    textStyle = engine::GUIStyle{};
    textStyle.fontStyle = engine::FontStyle::Bold;
    textStyle.fontSize = 25;
}

void FPScounter::Update() {
    const float frameTime = engine::Time::deltaTime;
    // A paused frame (time scale 0) has no frame time: counting it would put 0 / 0 into the sum
    // and read "nanFPS" for the whole interval after the pause.
    if (frameTime <= 0.0f) return;
    timeleft -= frameTime;
    accum += engine::Time::timeScale / frameTime;
    ++frames;
    if (timeleft <= 0.0f) {
        fps = accum / float(frames);
        timeleft = updateInterval;
        accum = 0;
        frames = 0;
    }
}

void FPScounter::LateUpdate() {
    engine::GUIStyle style = textStyle;
    style.textColor = textColor;
    engine::GUI::Label(LabelRect(textPosition, engine::Screen::width, engine::Screen::height), LabelText(), style);
}
