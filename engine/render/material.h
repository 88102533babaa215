// Material: how a renderer shades a mesh or a line (a flat colour).
#pragma once

#include "engine/math.h"

namespace engine {

// Held by value in each renderer: changing one renderer's material never changes another's.
struct Material {
    Color color;  // linear 0..1; alpha below 1 draws translucent
    bool operator==(const Material&) const = default;
};

}  // namespace engine
