// The draw list: everything a renderer draws in one frame, built on demand from the loaded scenes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

// The view the world is drawn from.
struct CameraView {
    Vector3 position;
    Quaternion rotation;
    Matrix4x4 worldToCamera;  // Camera::worldToCameraMatrix
    float fieldOfView = 60.0f;    // vertical degrees
    float nearClipPlane = 0.3f;   // metres
    float farClipPlane = 1000.0f;
    std::array<float, 32> cullDistances{};  // metres per layer, 0 already replaced by the far plane

    Matrix4x4 Projection(float aspect) const { return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane); }
};

struct LightItem {
    LightType type = LightType::Directional;
    Vector3 direction;  // world, unit: the way the light travels
    Color color;
    float intensity = 1.0f;
};

struct MeshItem {
    Matrix4x4 world;            // local to world, scale included (terrain: its position only)
    const Mesh* mesh = nullptr; // the MeshFilter's
    Material material;
    int layer = 0;
};

struct LineItem {
    Matrix4x4 world;  // identity for world-space points
    std::span<const Vector3> points;
    Material material;
    float width = 0.1f;  // metres
    bool loop = false;
    int layer = 0;
};

// One particle effect; the renderer makes up the particles from its state and look.
struct ParticleItem {
    Matrix4x4 world;
    bool playing = false;
    bool loop = false;
    float time = 0;        // seconds into the cycle
    float duration = 0;    // seconds of a cycle
    Color color;
    float size = 0.2f, speed = 3.0f, lifetime = 1.0f, coneAngle = 25.0f;
    int maxParticles = 0;
    int layer = 0;
};

enum class UiKind { Image, Slider, Button, InputField, Toggle, Text };

// One UI element resolved to its canvas rectangle. Items are in draw order: canvases by sorting
// order, then scene order depth first; on one object its image, slider, button, input field,
// toggle, then text; last the frame's screen labels (engine/ui/gui.h), which have no element.
struct UiItem {
    UiKind kind = UiKind::Image;
    CanvasRect rect;
    Color color;           // image, text
    float fill = 1.0f;     // image fill, slider 0..1 position, toggle 1 when on
    bool interactable = true;  // button, toggle
    std::string_view text;    // text, input field
    std::string_view sprite;  // image
    int fontSize = 24;
    bool bold = false;     // text
    TextAnchor alignment = TextAnchor::MiddleCenter;
    Ref<Component> element;  // the element itself, for input: tests absent once it is destroyed
};

// The world lists are empty when no camera is active (nothing draws the world then); the UI is
// listed either way. Views (`mesh`, `points`, `text`, `sprite`) point into the components and
// are valid until the engine runs again: draw the list before the next frame or rebuild it.
struct DrawList {
    bool hasCamera = false;
    CameraView camera;
    RenderSettings sky;
    std::vector<LightItem> lights;
    std::vector<MeshItem> meshes;
    std::vector<LineItem> lines;
    std::vector<ParticleItem> particles;
    std::vector<UiItem> ui;

    void clear();

    // Derived while building, never read by a renderer: which render-state kinds each component
    // type is (found once per type instead of trying every kind on every component each frame),
    // and the canvas order of each UI item.
    struct Scratch {
        std::unordered_map<std::type_index, std::uint32_t> kindsByType;
        std::vector<int> uiOrders;
    } scratch;
};

// Fills `out` from the active scene and the persistent set, reusing its storage: inactive
// objects and disabled components are absent; meshes and particles farther from the camera
// than their layer's cull distance are culled, and lines whose every point is. Nothing is built
// unless a renderer calls this, so headless runs pay nothing.
void BuildDrawList(DrawList& out);

}  // namespace engine
