// A parked truck of the garage set, flat-shaded from boxes and cylinders: the menu shows trucks
// standing still, so it needs their look and nothing of their physics.
#include <array>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/main_menu/main_menu_parts.h"

namespace scenes {
namespace {

// Paint per garage slot, so neighbouring trucks never look alike.
constexpr std::array<engine::Color, 8> kPaint = {{
    {0.70f, 0.15f, 0.12f, 1},  // barn red
    {0.20f, 0.45f, 0.25f, 1},  // tractor green
    {0.85f, 0.65f, 0.15f, 1},  // hay yellow
    {0.25f, 0.35f, 0.60f, 1},  // denim blue
    {0.45f, 0.30f, 0.18f, 1},  // timber brown
    {0.88f, 0.88f, 0.85f, 1},  // milk white
    {0.35f, 0.35f, 0.38f, 1},  // slate
    {0.90f, 0.45f, 0.10f, 1},  // harvest orange
}};

engine::GameObject& Part(engine::GameObject& parent, const std::string& name, const engine::Mesh& mesh, engine::Color color,
                         const engine::Vector3& at, const engine::Vector3& euler = {}) {
    auto& part = engine::GameObject::Create(name, &parent.transform());
    part.transform().SetLocalPositionAndRotation(at, engine::Quaternion::Euler(euler));
    part.AddComponent<engine::MeshFilter>().mesh = mesh;
    part.AddComponent<engine::MeshRenderer>().material.color = color;
    return part;
}

}  // namespace

engine::GameObject& BuildParkedTruck(engine::GameObject& parent, const std::string& name, int index) {
    auto& truck = engine::GameObject::Create(name, &parent.transform());
    const engine::Color paint = kPaint[size_t(index) % kPaint.size()];
    const engine::Color dark{0.08f, 0.08f, 0.08f, 1};
    const engine::Color glass{0.55f, 0.7f, 0.8f, 1};
    // Bigger trucks further down the row: the bed grows with the slot.
    const float bed = 3.2f + 0.25f * float(index % 8);
    Part(truck, name + "Chassis", engine::Mesh::Box({2.3f, 0.35f, bed + 2.0f}), dark, {0, 0.7f, 0});
    Part(truck, name + "Cab", engine::Mesh::Box({2.3f, 1.5f, 1.8f}), paint, {0, 1.6f, bed / 2 + 0.1f});
    Part(truck, name + "Windscreen", engine::Mesh::Box({2.0f, 0.7f, 0.05f}), glass, {0, 2.0f, bed / 2 + 1.01f});
    Part(truck, name + "Bed", engine::Mesh::Box({2.3f, 0.9f, bed}), engine::Color{paint.r * 0.8f, paint.g * 0.8f, paint.b * 0.8f, 1}, {0, 1.3f, -0.9f});
    const float wheelZ[] = {bed / 2 + 0.2f, -bed / 2 + 0.1f};
    int wheel = 0;
    for (float z : wheelZ)
        for (float x : {-1.15f, 1.15f})
            Part(truck, name + "Wheel" + std::to_string(++wheel), engine::Mesh::Cylinder(0.5f, 0.4f), dark, {x, 0.5f, z},
                 {0, 0, 90});
    return truck;
}

}  // namespace scenes
