// Light: a directional light (the sun) shining along its object's forward axis.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

enum class LightType { Directional };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color;
    float intensity = 1.0f;  // 0 dark; weather dims it
};

}  // namespace engine
