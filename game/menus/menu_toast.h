// The menus' short confirmations: a text shown for 2 seconds in black at the bottom centre.
#pragma once

#include <string>

struct MenuToast {
    static constexpr float kSeconds = 2.0f;  // game seconds on screen

    // Shows `text` ("Successfully Purchased!") and logs it as "Toast: <text>".
    static void Show(const std::string& text);
};
