// KeyboardWalkInput: key names to the four walking directions.
#include "packages/character/keyboard_walk_input.h"

#include <cctype>
#include <cmath>

namespace packages {

namespace {

// Each key change sets one of four held flags by name, ignoring case, and Direction works out the
// vector from those flags whenever it is asked, so nothing is queued between frames.
bool named(std::string_view key, std::string_view name) {
    if (key.size() != name.size()) return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(key[i])) != std::tolower(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace

bool KeyboardWalkInput::SetKey(std::string_view keyName, bool down) {
    if (named(keyName, "W") || named(keyName, "Up")) forward = down;
    else if (named(keyName, "S") || named(keyName, "Down")) back = down;
    else if (named(keyName, "A") || named(keyName, "Left")) left = down;
    else if (named(keyName, "D") || named(keyName, "Right")) right = down;
    else return false;
    return true;
}

engine::Vector2 KeyboardWalkInput::Direction() const {
    engine::Vector2 d{float(right) - float(left), float(forward) - float(back)};
    float length = d.magnitude();
    // Forward with right gives (1, 1), length about 1.414, scaled to about (0.707, 0.707). The
    // test also keeps a zero vector away from the division.
    return length > 1 ? d * (1 / length) : d;
}

}  // namespace packages
