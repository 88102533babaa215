// Render state components: camera matrices and lookup, line points, the active scene's sky.
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/world.h"

namespace engine {

// --- Camera ---

float Camera::CullDistance(int layer) const {
    // A layer outside 0..kLayerCount-1 has no entry in the array, so it falls back to the far
    // plane instead of reading out of bounds.
    if (layer < 0 || layer >= kLayerCount) return farClipPlane;
    float d = layerCullDistances[size_t(layer)];
    // A layer distance counts only when it is above 0 and nearer than the far plane. With a far
    // plane of 1000, 200 gives 200, while 0 and 1500 both give 1000.
    return d > 0 && d < farClipPlane ? d : farClipPlane;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The inverse of the camera's rigid pose (scale ignored), then z flipped so that the view
    // looks down -z as OpenGL's clip space expects.
    const Transform& t = transform();
    Quaternion back = Quaternion::Inverse(t.rotation());
    Matrix4x4 view = Matrix4x4::Rotate(back) * Matrix4x4::Translate(-t.position());
    // Negating the whole row, translation included, turns a point 5 m ahead of the camera from z =
    // 5 into z = -5.
    for (int column = 0; column < 4; ++column) view(2, column) = -view(2, column);
    return view;
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
    return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Camera* Camera::main() {
    Camera* found = nullptr;
    World::Get().ForEachObject([&](GameObject& g) {
        // The walk visits every object, so once a camera is found this test skips the rest and the
        // first match wins.
        if (found || !g.activeInHierarchy() || !g.CompareTag("MainCamera")) return;
        if (auto* c = g.GetComponent<Camera>(); c && c->enabled()) found = c;
    });
    return found;
}

// Picks the enabled camera with the greatest depth, whatever its tag. The comparison is strict, so
// among equal depths the first one visited stays.
Camera* Camera::current() {
    Camera* best = nullptr;
    World::Get().ForEachObject([&](GameObject& g) {
        if (!g.activeInHierarchy()) return;
        for (Camera* c : g.GetComponents<Camera>())
            if (c->enabled() && (!best || c->depth > best->depth)) best = c;
    });
    return best;
}

// --- LineRenderer ---

void LineRenderer::SetPositionCount(int count) { positions_.resize(size_t(count > 0 ? count : 0)); }

// An index out of range quietly gives the origin, whereas SetPosition logs an error for it.
Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[size_t(index)] : Vector3{};
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer of '" + gameObject().name + "': position index " + std::to_string(index) +
                        " is outside 0.." + std::to_string(positionCount() - 1));
        return;
    }
    positions_[size_t(index)] = position;
}

// --- RenderSettings ---

RenderSettings& RenderSettings::active() { return World::Get().activeScene().renderSettings; }

}  // namespace engine
