// DesktopInput: keyboard, mouse-drag and gamepad driving and walking for the desktop window.
// The front end owns one and calls it from its event pump and its frame; helper "io" fills the
// implementation in (today it does nothing, so the window plays with the mouse alone).
#pragma once

#include <memory>

union SDL_Event;

namespace desktop {

class DesktopInput {
public:
    DesktopInput();
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // Every SDL event of the frame, before the front end's own handling (clicks on UI buttons,
    // window events, text entry). True when the input took the event and the front end should
    // not act on it as well.
    bool HandleEvent(const SDL_Event& event);
    // Once a frame after the events, before the engine steps: presses the on-screen driving
    // buttons and moves the joystick from what is held down.
    void ApplyToGame();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
