// Small driving scenes for the vehicle tests: ground of a chosen shape, the shipped truck, time in steps.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/physics/raycast_vehicle.h"
#include "engine/physics/rigidbody.h"
#include "packages/vehicle/truck_spec.h"
#include "packages/vehicle/vehicle_controller.h"
#include "tests/support/engine_fixture.h"

namespace vehicle_test {

using namespace engine;
using namespace packages;

// The truck shipped in content/trucks/farm_truck.json (read once per test).
const TruckSpec& FarmTruck();

// Heights of ground at world (x, z), metres.
using GroundShape = std::function<float(float x, float z)>;
GroundShape Flat();
// Rising along +z at `degrees` from z = `from` on; flat before.
GroundShape Slope(float degrees, float from = 10);
// Bumps of `amplitude` metres every few metres in both directions.
GroundShape Bumps(float amplitude);

class VehicleTest : public testsupport::EngineTest {
protected:
    // A heightfield `size` metres square, 1 m apart, centred on the world origin.
    HeightfieldTerrain& Ground(const GroundShape& shape, int size = 200);
    // The shipped truck standing at (x, z) on the ground, facing +z turned by `heading` degrees,
    // wheels down; its engine on unless told otherwise. The shipped truck unless `spec` is given.
    VehicleController& Truck(float x = 0, float z = 0, float heading = 0, bool engineOn = true, const TruckSpec* spec = nullptr);
    // Lets the truck settle on its springs (two seconds).
    void Settle() { Seconds(2); }
    void Seconds(double s) { eng.RunFrames(int(s * 60 + 0.5)); }
    // Runs frames until `done` holds or `seconds` pass; true when it held.
    bool Until(const std::function<bool()>& done, double seconds);

    GroundShape shape_ = Flat();
};

}  // namespace vehicle_test
