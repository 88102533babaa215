// Small driving scenes for the vehicle tests.
#include "vehicle_test_support.h"

#include <cmath>

#include "engine/application.h"

namespace vehicle_test {

// The spec is read on the first call and then kept for the life of the process. If the read fails,
// the failure lands in the test that called first, and an empty spec is kept with no second try.
const TruckSpec& FarmTruck() {
    static TruckSpec spec = [] {
        std::string error;
        auto loaded = LoadTruckSpec(Application::contentPath / "content" / "trucks" / "farm_truck.json", error);
        EXPECT_TRUE(loaded) << error;
        return loaded ? *loaded : TruckSpec{};
    }();
    return spec;
}

GroundShape Flat() {
    return [](float, float) { return 0.0f; };
}

GroundShape Slope(float degrees, float from) {
    // Rise per metre of z: 45 degrees gives 1, so ground 10 m past `from` is 10 m high. Measuring
    // from `from` makes the slope start at height 0, without a step.
    float rise = std::tan(degrees * Mathf::Deg2Rad);
    return [=](float, float z) { return z > from ? (z - from) * rise : 0.0f; };
}

GroundShape Bumps(float amplitude) {
    return [=](float x, float z) { return amplitude * std::sin(x * 0.9f) * std::sin(z * 0.7f); };
}

HeightfieldTerrain& VehicleTest::Ground(const GroundShape& shape, int size) {
    // Truck() reads its height from this shape, so Ground() has to run first; until then trucks
    // are placed for flat ground.
    shape_ = shape;
    auto& ground = GameObject::Create("Ground");
    ground.tag = "Ground";
    const float half = float(size) / 2;
    ground.transform().SetPosition({-half, 0, -half});
    // One more sample than metres on each side, to close the last cell: 200 m needs 201 by 201.
    std::vector<float> heights(size_t(size + 1) * size_t(size + 1));
    // Rows run along z and columns along x. Subtracting `half` undoes the object's shift, so for
    // 200 m column 100 is sampled at world x = 0.
    for (int r = 0; r <= size; ++r)
        for (int c = 0; c <= size; ++c) heights[size_t(r) * size_t(size + 1) + size_t(c)] = shape(float(c) - half, float(r) - half);
    auto& terrain = ground.AddComponent<HeightfieldTerrain>();
    terrain.SetHeights(size + 1, size + 1, 1.0f, std::move(heights));
    return terrain;
}

VehicleController& VehicleTest::Truck(float x, float z, float heading, bool engineOn, const TruckSpec* spec) {
    auto& truck = GameObject::Create("Truck");
    truck.tag = "Player";
    // Wheels just touching the ground: the origin sits the unloaded wheel's drop above it.
    truck.transform().SetPositionAndRotation({x, shape_(x, z) + 0.65f, z}, Quaternion::Euler(0, heading, 0));
    auto& controller = truck.AddComponent<VehicleController>();
    controller.Setup(spec ? *spec : FarmTruck());
    if (engineOn) controller.StartEngine();
    return controller;
}

bool VehicleTest::Until(const std::function<bool()>& done, double seconds) { return eng.RunUntil(done, seconds); }

}  // namespace vehicle_test
