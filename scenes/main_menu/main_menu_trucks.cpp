// A parked truck of the garage set, flat-shaded from boxes and cylinders: the menu shows trucks
// standing still, so it needs their look and nothing of their physics. The look is the one the
// level drives (its truck files), so the truck bought is the truck that turns up in the level.
#include <array>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/gameplay/level_content.h"
#include "scenes/gameplay/world_parts.h"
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

constexpr float kWallThickness = 0.1f;  // metres, as the level's trucks have them

// The level's look of a truck, standing on the ground at its object's origin.
void LevelLook(engine::GameObject& truck, const std::string& name, const LevelTruckDef& def) {
    const packages::TruckSpec& spec = def.spec;
    const TruckLookDef& look = def.look;
    const TruckBed bed = BedOf(def);
    // The springs sag under the truck's weight: the tyres stand about 0.2 m above their rest.
    const float lift = spec.wheels.front().radius - spec.wheels.front().position.y - 0.2f;
    auto& body = engine::GameObject::Create(name + "Body", &truck.transform());
    body.transform().SetLocalPosition({0, lift, 0});
    engine::Transform* at = &body.transform();
    MakeMeshObject(at, name + "Chassis", engine::Mesh::Box(spec.bodySize), look.trim, spec.bodyCenter);
    MakeMeshObject(at, name + "BedFloor", engine::Mesh::Box({spec.bodySize.x, 0.06f, bed.length()}), Shade(look.paint, 0.8f),
                   {0, bed.floor + 0.03f, (bed.front + bed.back) / 2});
    const float cabZ = bed.front + kWallThickness + look.cab.z / 2;
    MakeMeshObject(at, name + "Cab", engine::Mesh::Box(look.cab), look.paint, {0, bed.floor + look.cab.y / 2, cabZ});
    const float wallY = bed.floor + look.bedWallHeight / 2;
    const float bedLength = bed.length() + 2 * kWallThickness;
    const float sideX = spec.bodySize.x / 2 - kWallThickness / 2;
    const engine::Vector3 sideWall{kWallThickness, look.bedWallHeight, bedLength};
    MakeMeshObject(at, name + "LeftWall", engine::Mesh::Box(sideWall), look.paint, {-sideX, wallY, (bed.front + bed.back) / 2});
    MakeMeshObject(at, name + "RightWall", engine::Mesh::Box(sideWall), look.paint, {sideX, wallY, (bed.front + bed.back) / 2});
    MakeMeshObject(at, name + "Tailgate", engine::Mesh::Box({spec.bodySize.x, look.bedWallHeight, kWallThickness}), look.paint,
                   {0, wallY, bed.back - kWallThickness / 2});
    for (const TruckLookPart& part : look.parts) MakeMeshObject(at, name + part.name, engine::Mesh::Box(part.size), part.color, part.at);
    int wheel = 0;
    for (const packages::TruckWheelSpec& w : spec.wheels)
        MakeMeshObject(at, name + "Wheel" + std::to_string(++wheel), engine::Mesh::Cylinder(w.radius, look.wheelWidth),
                       {0.08f, 0.08f, 0.08f, 1}, {w.position.x, w.position.y + 0.2f, w.position.z},
                       engine::Quaternion::Euler(0, 0, 90));
}

}  // namespace

engine::GameObject& BuildParkedTruck(engine::GameObject& parent, const std::string& name, int index) {
    auto& truck = engine::GameObject::Create(name, &parent.transform());
    const GameplayContent* level = SharedGameplayContent();
    if (level && index >= 0 && index < int(level->trucks.size()) && !level->trucks[size_t(index)].spec.wheels.empty()) {
        LevelLook(truck, name, level->trucks[size_t(index)]);
        return truck;
    }
    // Without the level's truck files (a content folder with the menu alone): a plain truck.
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
