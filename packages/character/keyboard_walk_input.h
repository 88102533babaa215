// KeyboardWalkInput: the desktop build's walking keys (WASD and the arrows) as a stick direction.
#pragma once

#include <string_view>

#include "engine/math.h"

namespace packages {

// The desktop front end passes each key change by the key's name ("W", "A", "S", "D", "Up",
// "Down", "Left", "Right", letters in either case), so this side needs no window library. A key
// pair held together cancels out; a diagonal has length 1, as a stick pushed to its ring.
struct KeyboardWalkInput {
    bool forward = false;
    bool back = false;
    bool left = false;
    bool right = false;

    // True when `keyName` is a walking key (and its state was taken).
    bool SetKey(std::string_view keyName, bool down);
    void ReleaseAll() { forward = back = left = right = false; }
    // x right, y forward, length 0 or 1.
    engine::Vector2 Direction() const;
};

}  // namespace packages
