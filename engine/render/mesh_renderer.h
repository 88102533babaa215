// MeshRenderer: draws its object's MeshFilter mesh with a material.
#pragma once

#include "engine/component.h"
#include "engine/render/material.h"

namespace engine {

// Drawn while enabled and active, from the object's world matrix, culled by the camera's
// distance for the object's layer.
class MeshRenderer : public Component {
public:
    Material material;  // this renderer's own copy
};

}  // namespace engine
