// Text: a UI label.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter, LowerCenter };

class Text : public Component {
public:
    std::string text;
    int fontSize = 24;  // points at the reference canvas size
    Color color;
    TextAnchor alignment = TextAnchor::MiddleCenter;
};

}  // namespace engine
