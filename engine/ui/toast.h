// Toasts: a short message shown over everything at the bottom centre of the screen that goes away
// by itself ("Successfully Purchased!").
#pragma once

#include <string>

#include "engine/math.h"

namespace engine {

class Toast {
public:
    static constexpr float kDefaultSeconds = 2.0f;

    // Shows `text` for `seconds` of real time (it runs out while the game is paused too), in
    // `color`, at the bottom centre of the 1280×720 canvas, over every other canvas. A new toast
    // replaces the one on screen and runs its own time. The toast is an object of the persistent
    // set named "Toast" with its text on the child "ToastText", so it outlives scene changes and
    // reads like any UI text (the `ui` reply, expect-text). Seconds that are not above 0, or not
    // finite, show nothing.
    static void Show(const std::string& text, float seconds = kDefaultSeconds, Color color = Color::black());
    static void Hide();
    static bool isShowing();
    // The text on screen, or "" when none is.
    static std::string currentText();
};

}  // namespace engine
