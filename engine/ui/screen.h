// Screen: the size of the window (or device screen) in pixels, for code that places things in pixels.
#pragma once

namespace engine {

struct Screen {
    // Pixels. Headless runs keep the reference canvas size; the desktop sets its window's size.
    // Defined in screen.cpp beside their registered reset.
    static int width;   // starts 1280
    static int height;  // starts 720
};

}  // namespace engine
