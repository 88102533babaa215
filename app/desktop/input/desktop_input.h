// DesktopInput: keyboard, mouse and gamepad driving and walking for the desktop window.
// The front end owns one and calls it from its event pump and its frame. Everything it does goes
// through the paths the play scripts use: the driving buttons' Press/Release, the steering wheel,
// the tilt, the character's stick and keys, and the buttons' own Click.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/math.h"

union SDL_Event;

namespace packages {
struct DesktopDrivingInput;
}

namespace desktop {

class DesktopInput {
public:
    // Window coordinates (pixels, y down) to the 1280x720 reference canvas (y up).
    // Nothing for a point outside the canvas (a letterbox bar).
    using CanvasMapping = std::function<std::optional<engine::Vector2>(int x, int y)>;

    // With `openGamepads`, starts SDL's game-controller subsystem so pads plugged in now or later
    // are opened; tests pass false and feed controller events directly.
    explicit DesktopInput(bool openGamepads = true);
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // Every SDL event of the frame, before the front end's own handling (clicks on UI buttons,
    // window events, text entry). True when the input took the event and the front end should
    // not act on it as well.
    bool HandleEvent(const SDL_Event& event);
    // Once a frame after the events, before the engine steps: presses the on-screen driving
    // buttons, turns the wheel, moves the stick and clicks the buttons asked for by Esc and the pad.
    void ApplyToGame();

    // Where the window shows the canvas. Unset, the canvas is letterboxed into the event's window
    // as the front end draws it (a 1280x720 window when the event names none).
    void SetCanvasMapping(CanvasMapping mapping);

    // What the keys and the pad ask of the truck this frame (as handed to the shown controls).
    const packages::DesktopDrivingInput& driving() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
