// What a pointer or a shortcut reaches on the UI the player sees: driving buttons and the walking
// stick under the mouse, and the shown button a key or a pad button stands for.
#pragma once

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/render/draw_list.h"

namespace engine {
class Button;
}

namespace packages {
class DrivingButton;
class VirtualJoystick;
}  // namespace packages

namespace desktop {

// The top-most thing under a canvas point that takes a held pointer. UI items count through the
// nearest object at or above them carrying a driving button, the stick or a clickable control;
// plain images and texts of no control are not in the way (a faded overlay does not block).
struct PointerTarget {
    engine::Ref<packages::DrivingButton> drivingButton;
    engine::Ref<packages::VirtualJoystick> joystick;
    bool control = false;  // a button, toggle, slider or text field is on top: the click path has it
};
PointerTarget TargetAt(const engine::DrawList& list, const engine::Vector2& canvasPoint);

// Esc and the pad's Start: resume when paused, else pause, else go back. The pad's B: go back
// (close a panel, answer "no", leave a page), else the menu's exit. The pad's A: board the truck,
// else the screen's go-ahead button (play, select, ok, next, claim, a plain yes).
enum class ButtonIntent { Pause, Back, Confirm };
// The shown, interactable button the intent stands for (the top-most of the best-matching kind by
// its object's name), or null.
engine::Button* ButtonFor(ButtonIntent intent, const engine::DrawList& list);

}  // namespace desktop
