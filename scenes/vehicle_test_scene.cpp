// "VehicleTest", a developer scene outside the build list: flat ground with a bump across the road,
// the shipped truck with its driving controls and chase camera, loose boxes on its bed, and a
// winding route for the autopilot (over the bump, a right bend, a left bend, then straight on).
#include <cmath>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "packages/vehicle/chase_camera.h"
#include "packages/vehicle/driving_controls.h"
#include "packages/vehicle/vehicle_controller.h"
#include "scenes/build_list.h"
#include "scenes/level_route.h"

namespace scenes {

namespace {

constexpr int kGridPoints = 241;      // 240 m square, 1 m apart, centred on the origin
constexpr float kBumpZ = 20.0f;       // metres ahead of the truck
constexpr float kBumpHeight = 0.3f;   // metres
constexpr float kBumpWidth = 1.5f;    // metres: the bump's half width along the road (where it is 1/e high)

float groundHeight(float z) { return kBumpHeight * std::exp(-std::pow((z - kBumpZ) / kBumpWidth, 2.0f)); }

engine::GameObject& marker(const char* name, const engine::Vector3& at) {
    auto& object = engine::GameObject::Create(name);
    object.transform().SetPosition(at);
    return object;
}

// The route: 50 m straight ahead over the bump, a right bend of 20 m radius, 30 m straight, a left
// bend of 15 m radius, and 25 m straight to the end marker; points 2 m apart or closer.
std::vector<engine::Vector3> windingRoute() {
    std::vector<engine::Vector3> points;
    auto straight = [&](engine::Vector3 from, engine::Vector3 to) {
        const int n = int(std::ceil(engine::Vector3::Distance(from, to) / 2.0f));
        for (int i = points.empty() ? 0 : 1; i <= n; ++i) points.push_back(engine::Vector3::Lerp(from, to, float(i) / float(n)));
    };
    // A quarter circle round `centre` from angle `a0` to `a1` (radians; 0 is +x, pi/2 is +z).
    auto bend = [&](engine::Vector3 centre, float radius, float a0, float a1) {
        const int n = int(std::ceil(radius * std::fabs(a1 - a0) / 2.0f));
        for (int i = 1; i <= n; ++i) {
            const float a = a0 + (a1 - a0) * float(i) / float(n);
            points.push_back(centre + engine::Vector3{std::cos(a), 0, std::sin(a)} * radius);
        }
    };
    constexpr float kPi = 3.14159265f;
    straight({0, 0, 0}, {0, 0, 50});
    bend({20, 0, 50}, 20, kPi, kPi / 2);
    straight({20, 0, 70}, {50, 0, 70});
    bend({50, 0, 85}, 15, -kPi / 2, 0);
    straight({65, 0, 85}, {65, 0, 110});
    for (engine::Vector3& p : points) p.y = groundHeight(p.z);
    return points;
}

void addWall(engine::GameObject& truck, const engine::Vector3& size, const engine::Vector3& center) {
    auto& wall = truck.AddComponent<engine::BoxCollider>();
    wall.SetSize(size);
    wall.SetCenter(center);
}

}  // namespace

void BuildVehicleTest() {
    std::string error;
    auto spec = packages::LoadTruckSpec(engine::Application::contentPath / "content" / "trucks" / "farm_truck.json", error);
    if (!spec) {
        // Shipped content: without it there is no truck to drive, so start-up stops with the reason.
        engine::Debug::LogError(error);
        engine::Application::Quit(1);
        return;
    }

    auto& ground = engine::GameObject::Create("Ground");
    ground.tag = "Ground";
    const float half = float(kGridPoints - 1) / 2;
    ground.transform().SetPosition({-half, 0, -half});
    std::vector<float> heights(size_t(kGridPoints) * kGridPoints);
    for (int r = 0; r < kGridPoints; ++r)
        for (int c = 0; c < kGridPoints; ++c) heights[size_t(r) * kGridPoints + size_t(c)] = groundHeight(float(r) - half);
    ground.AddComponent<engine::HeightfieldTerrain>().SetHeights(kGridPoints, kGridPoints, 1.0f, std::move(heights));

    // Where the truck starts, where the bump is, and a spot past it.
    marker("StartMarker", {0, 0, 0});
    marker("BumpMarker", {0, kBumpHeight, kBumpZ});
    marker("PastBumpMarker", {0, 0, 45});
    auto& route = engine::GameObject::Create("Route");
    auto& levelRoute = route.AddComponent<LevelRoute>();
    levelRoute.drivePath = windingRoute();
    levelRoute.roadHalfWidth = 3.0f;
    marker("RouteEndMarker", levelRoute.drivePath.back());

    // The truck, its bed walls and cab, standing on its wheels.
    auto& truck = engine::GameObject::Create("Truck");
    truck.tag = "Player";
    truck.transform().SetPosition({0, 0.65f, 0});
    auto& controller = truck.AddComponent<packages::VehicleController>();
    controller.Setup(*spec);
    const float bed = spec->bodyCenter.y + spec->bodySize.y / 2;  // the bed floor, in the truck's space
    addWall(truck, {0.1f, 0.5f, 4.6f}, {-1.15f, bed + 0.25f, -0.7f});
    addWall(truck, {0.1f, 0.5f, 4.6f}, {1.15f, bed + 0.25f, -0.7f});
    addWall(truck, {2.4f, 0.5f, 0.1f}, {0, bed + 0.25f, -2.95f});  // tailgate
    addWall(truck, {2.4f, 1.0f, 1.4f}, {0, bed + 0.5f, 2.3f});     // cab
    controller.StartEngine();
    // A metre above the middle of the bed: a crate anywhere on the bed is within 2.3 m of it, one
    // fallen beside the truck at least 2.8 m away.
    auto& bedMarker = engine::GameObject::Create("BedMarker", &truck.transform());
    bedMarker.transform().SetLocalPosition({0, bed + 1.0f, -0.65f});

    // Four crates of 30 kg on the bed.
    for (int i = 0; i < 4; ++i) {
        auto& box = engine::GameObject::Create("Box" + std::to_string(i));
        box.tag = "Cargo";
        const engine::Vector3 local{i % 2 ? 0.5f : -0.5f, bed + 0.31f, i < 2 ? -2.0f : -0.7f};
        box.transform().SetPosition(truck.transform().TransformPoint(local));
        box.AddComponent<engine::BoxCollider>().SetSize({0.6f, 0.6f, 0.6f});
        box.AddComponent<engine::Rigidbody>().SetMass(30);
    }

    // The on-screen driving controls, steering by buttons unless the player chose another mode.
    auto& controlsObject = engine::GameObject::Create("DriveControls");
    auto& controls = controlsObject.AddComponent<packages::DrivingControls>();
    auto button = [&](const char* name, packages::DrivingButtonRole role) {
        auto& b = engine::GameObject::Create(name, &controlsObject.transform()).AddComponent<packages::DrivingButton>();
        b.role = role;
        return &b;
    };
    controls.accelerateButton = button("RaceButton", packages::DrivingButtonRole::Accelerate);
    controls.brakeButton = button("BrakeButton", packages::DrivingButtonRole::Brake);
    controls.leftButton = button("LeftButton", packages::DrivingButtonRole::Left);
    controls.rightButton = button("RightButton", packages::DrivingButtonRole::Right);
    controller.controls = &controls;

    auto& cameraObject = engine::GameObject::Create("ChaseCamera");
    cameraObject.tag = "MainCamera";
    cameraObject.AddComponent<engine::Camera>();
    auto& chase = cameraObject.AddComponent<packages::ChaseCamera>();
    chase.Apply(9.5f, 2.0f, 9);
    chase.SetTarget(&truck);
}

void RegisterDeveloperScenes() {
    // A negative build index: loaded by name only, never counted in the build list.
    engine::SceneManager::Register("VehicleTest", -1, [](engine::Scene&) { BuildVehicleTest(); });
}

}  // namespace scenes
