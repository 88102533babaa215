// Camera: a perspective view with per-layer cull distances.
#pragma once

#include <array>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// Looks along its object's forward (+z) axis with its up (+y) up.
class Camera : public Component {
public:
    static constexpr int kLayerCount = 32;

    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.3f;    // metres
    float farClipPlane = 1000.0f;  // metres
    // Metres beyond which objects of each layer are not drawn; 0 means the far clip plane.
    std::array<float, kLayerCount> layerCullDistances{};
    // Of several active cameras, the one with the highest depth is the one drawn.
    float depth = 0.0f;

    // The distance at which `layer` is culled: never beyond the far plane. Layers outside
    // 0..31 use the far plane.
    float CullDistance(int layer) const;
    // World to view space, OpenGL style: the camera looks down -z of view space.
    Matrix4x4 worldToCameraMatrix() const;
    // View to clip space for a viewport of `aspect` = width / height.
    Matrix4x4 projectionMatrix(float aspect) const;

    // The first active, enabled camera tagged "MainCamera" in scene order, or null. Walks the
    // loaded scenes: keep the result rather than asking every frame.
    static Camera* main();
    // The camera the draw list uses: the active, enabled one with the highest depth (the first
    // in scene order among equals), or null.
    static Camera* current();
};

}  // namespace engine
