// Image: a coloured UI rectangle with a sprite name and a fill amount (bars).
#pragma once

#include <algorithm>
#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Image : public Component {
public:
    // Simple shows the whole image; Filled is a bar that shows fillAmount of its width.
    enum class Type { Simple, Filled };

    Color color;
    std::string sprite;
    Type type = Type::Simple;
    // 0..1 of the width shown, from the left.
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float fill) { fillAmount_ = std::clamp(fill, 0.0f, 1.0f); }

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
