// A gameplay physics frame through the engine against the same bodies stepped in bare Bullet (the floor).
//
// The workload: a 256 × 256 heightfield of gentle bumps (1 m apart), trucks of 3 t on four raycast
// wheels (a 2.4 × 1.2 × 6 m body, rear-wheel drive at full throttle up to 36 km/h), 50 loose 0.8 m
// boxes of 20 kg dropped in the first truck's path and 20 static trigger volumes of 6 m along it.
// Each benchmark iteration is one 1/60 s frame of a 10 s run (600 frames) built from scratch, so
// both sides see the same drop, impacts and settling.
//
// Our side is the engine with packages::VehicleController trucks. The floor is the same bodies in
// bare Bullet, its btRaycastVehicle driven with the same forces, in two forms: with Bullet's own
// vehicle raycaster (every wheel ray walks the terrain's triangles) and with a bare raycaster that
// only samples the height grid (the least a wheel on terrain can cost).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/raycast_vehicle.h"
#include "packages/vehicle/vehicle_controller.h"

namespace {

constexpr int kGrid = 256;
constexpr float kSpacing = 1.0f;
constexpr int kBoxes = 50;
constexpr int kTriggers = 20;
constexpr int kFrames = 600;
constexpr float kFriction = 0.6f;
constexpr float kAngularDrag = 0.05f;

// The bench truck.
packages::TruckSpec BenchTruck() {
    packages::TruckSpec s;
    s.name = "Bench Truck";
    s.mass = 3000;
    s.topSpeedKmh = 36;
    s.enginePowerKw = 150;
    s.engineTorque = 7500;  // 15 kN at the road through 0.5 m wheels
    s.angularDrag = kAngularDrag;
    s.bodySize = {2.4f, 1.2f, 6.0f};
    s.bodyCenter = {0, 0.7f, 0};
    s.suspension = {0.5f, 0.4f, 40000, 5000, 7000};
    for (float z : {2.0f, -1.8f})
        for (float x : {-1.1f, 1.1f}) s.wheels.push_back({{x, -0.1f, z}, 0.5f, z > 0, z < 0});
    return s;
}
const packages::TruckSpec kTruck = BenchTruck();

// What VehicleController gives each driven wheel at full throttle: the torque through the wheel,
// capped by the power at speed, fading over the last metre per second below the top speed.
float DriveForce(float speed) {
    const float torque = kTruck.engineTorque / 2 / kTruck.wheels[2].radius;
    const float power = kTruck.enginePowerKw * 1000 / std::max(std::fabs(speed), 1.0f) / 2;
    return std::min(torque, power) * std::clamp(kTruck.topSpeed() - speed, 0.0f, 1.0f);
}

float bump(int c, int r) { return 0.6f * std::sin(float(c) * 0.21f) * std::cos(float(r) * 0.17f) + 0.3f * std::sin(float(c + r) * 0.05f); }

std::vector<float> heights() {
    std::vector<float> h(size_t(kGrid) * kGrid);
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c) h[size_t(r) * kGrid + size_t(c)] = bump(c, r);
    return h;
}

btVector3 truckAt(int i, int trucks) {
    int columns = std::min(trucks, 10);
    float x = 128 + (float(i % 10) - float(columns - 1) / 2) * 8;
    float z = 60 + float(i / 10) * 12;
    return {x, bump(int(x), int(z)) + 1.5f, z};
}

btVector3 boxAt(int i) {
    float x = 128 + (float(i % 5) - 2) * 1.2f;
    float z = 75 + float(i / 5) * 1.3f;
    return {x, bump(int(x), int(z)) + 2.5f + float(i % 3) * 0.9f, z};
}

btVector3 triggerAt(int i) {
    float x = 128 + (i % 2 ? 0.0f : 14.0f);
    float z = 62 + float(i) * 5;
    return {x, bump(int(x), int(z)) + 1, z};
}

// --- Our side: the engine with the bodies as components

// What a zone in the game carries: a listener that reacts to the truck.
struct ZoneListener : engine::Component {
    int entered = 0;
    void OnTriggerEnter(engine::GameObject& other) override { entered += other.CompareTag("Player"); }
};

engine::Vector3 v3(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

// Args: trucks; loose boxes and triggers (1) or none (0).
void BM_EngineFrame(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    const int trucks = int(state.range(0));
    const bool loose = state.range(1) != 0;
    engine::Engine eng;
    std::vector<packages::VehicleController*> controllers;

    auto& terrain = engine::GameObject::Create("Terrain");
    terrain.AddComponent<engine::HeightfieldTerrain>().SetHeights(kGrid, kGrid, kSpacing, heights());
    for (int i = 0; i < trucks; ++i) {
        auto& truck = engine::GameObject::Create("Truck");
        truck.tag = "Player";
        truck.transform().SetPosition(v3(truckAt(i, trucks)));
        auto& controller = truck.AddComponent<packages::VehicleController>();
        controller.Setup(kTruck);
        controller.body()->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
        controller.StartEngine();
        packages::VehicleInput input;
        input.throttle = 1;
        controller.SetInput(input);
        controllers.push_back(&controller);
    }
    for (int i = 0; i < (loose ? kBoxes : 0); ++i) {
        auto& crate = engine::GameObject::Create("Box");
        crate.transform().SetPosition(v3(boxAt(i)));
        crate.AddComponent<engine::BoxCollider>().SetSize({0.8f, 0.8f, 0.8f});
        crate.AddComponent<engine::Rigidbody>().SetMass(20);
    }
    for (int i = 0; i < (loose ? kTriggers : 0); ++i) {
        auto& zone = engine::GameObject::Create("Zone");
        zone.transform().SetPosition(v3(triggerAt(i)));
        auto& box = zone.AddComponent<engine::BoxCollider>();
        box.SetSize({6, 6, 6});
        box.SetTrigger(true);
        zone.AddComponent<ZoneListener>();
    }
    eng.Step();  // Start and the first build, outside the timing

    for (auto _ : state) eng.Step();
    auto stats = engine::PhysicsWorld::Current().stats();
    state.counters["trucks"] = trucks;
    state.counters["touching_pairs"] = stats.touchingPairs;
    float z = 0;
    int grounded = 0;
    for (auto* c : controllers) {
        z += c->transform().position().z;
        grounded += c->vehicle()->groundedWheels();
    }
    state.counters["mean_z"] = z / float(trucks);
    state.counters["wheels_down"] = double(grounded) / (4.0 * trucks);
}

// --- The floor: the same bodies in bare Bullet, nothing around them

// A bare wheel raycaster that only samples the height grid, as the engine's does for terrain
// (the same triangle split as btHeightfieldTerrainShape), with no broadphase walk at all.
struct SampledRaycaster final : btVehicleRaycaster {
    explicit SampledRaycaster(const std::vector<float>& grid) : heights(grid) {}
    bool sample(float x, float z, float& h, btVector3* normal) const {
        if (!(x >= 0 && z >= 0 && x <= kGrid - 1 && z <= kGrid - 1)) return false;
        int c = std::min(int(x), kGrid - 2), r = std::min(int(z), kGrid - 2);
        float fx = x - float(c), fz = z - float(r);
        auto at = [&](int cc, int rr) { return heights[size_t(rr) * kGrid + size_t(cc)]; };
        float dx, dz;
        if (fx + fz <= 1) {
            dx = at(c + 1, r) - at(c, r);
            dz = at(c, r + 1) - at(c, r);
            h = at(c, r) + fx * dx + fz * dz;
        } else {
            dx = at(c + 1, r + 1) - at(c, r + 1);
            dz = at(c + 1, r + 1) - at(c + 1, r);
            h = at(c + 1, r + 1) - (1 - fx) * dx - (1 - fz) * dz;
        }
        if (normal) *normal = btVector3(-dx, 1, -dz).normalized();
        return true;
    }
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        auto gap = [&](btScalar t, float& g, btVector3* n) {
            btVector3 p = from.lerp(to, t);
            float h;
            if (!sample(float(p.x()), float(p.z()), h, n)) return false;
            g = float(p.y()) - h;
            return true;
        };
        float g0, g1;
        if (!gap(0, g0, nullptr) || !gap(1, g1, nullptr) || g1 > 0) return nullptr;
        btScalar t = g0 <= 0 ? 0 : btScalar(g0 / (g0 - g1));
        float g;
        gap(t, g, &result.m_hitNormalInWorld);
        result.m_distFraction = t;
        result.m_hitPointInWorld = from.lerp(to, t);
        return &ground;
    }
    const std::vector<float>& heights;
    int ground = 0;  // any non-null object: the vehicle treats every hit as fixed ground
};

// Bullet's vehicle raycaster (btDefaultVehicleRaycaster) with the world's groups: a closest-hit ray
// test that skips the chassis itself and walks whatever shape it meets, terrain triangles included.
struct GeneralRaycaster final : btVehicleRaycaster {
    explicit GeneralRaycaster(btDynamicsWorld& w) : world(w) {}
    struct Ray final : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return object->hasContactResponse() && object->getBroadphaseHandle() != self;
        }
        const btBroadphaseProxy* self = nullptr;
    };
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Ray ray(from, to);
        ray.self = chassis;
        world.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }
    btDynamicsWorld& world;
    const btBroadphaseProxy* chassis = nullptr;  // the vehicle's own body, which its rays pass through
};

struct BareWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<float> terrainHeights = heights();
    std::unique_ptr<btHeightfieldTerrainShape> terrainShape;
    btBoxShape truckBox{btVector3(1.2f, 0.6f, 3)};
    btCompoundShape truckShape{false, 1};
    btBoxShape boxShape{btVector3(0.4f, 0.4f, 0.4f)};
    btBoxShape triggerShape{btVector3(3, 3, 3)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> trucks;
    std::vector<std::unique_ptr<btVehicleRaycaster>> raycasters;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    // The same groups as the engine's: triggers never meet static ground.
    enum { kStatic = 1, kDynamic = 2, kStaticTrigger = 8 };

    BareWorld(int truckCount, bool loose, bool sampledWheels) {
        world.setGravity(btVector3(0, -9.81f, 0));
        truckShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.7f, 0)), &truckBox);

        world.setForceUpdateAllAabbs(false);
        auto [low, high] = std::minmax_element(terrainHeights.begin(), terrainHeights.end());
        terrainShape = std::make_unique<btHeightfieldTerrainShape>(kGrid, kGrid, terrainHeights.data(), *low, *high, 1, false);
        terrainShape->setLocalScaling(btVector3(kSpacing, 1, kSpacing));
        terrainShape->buildAccelerator();
        btTransform at(btQuaternion::getIdentity(), btVector3((kGrid - 1) * kSpacing / 2, (*low + *high) / 2, (kGrid - 1) * kSpacing / 2));
        add(0, terrainShape.get(), at, kFriction, kStatic, kDynamic);
        const btScalar angularDamping = 1 - std::exp(-kAngularDrag);
        for (int i = 0; i < truckCount; ++i) {
            btRigidBody* truck = add(kTruck.mass, &truckShape, btTransform(btQuaternion::getIdentity(), truckAt(i, truckCount)),
                                     kFriction, kDynamic, kStatic | kDynamic | kStaticTrigger);
            truck->setDamping(1 - std::exp(-kTruck.drag), 1 - std::exp(-kTruck.angularDrag));
            trucks.push_back(truck);
            btRaycastVehicle::btVehicleTuning tuning;
            tuning.m_suspensionStiffness = kTruck.suspension.stiffness / kTruck.mass;
            tuning.m_suspensionCompression = kTruck.suspension.dampingCompression / kTruck.mass;
            tuning.m_suspensionDamping = kTruck.suspension.dampingRelaxation / kTruck.mass;
            tuning.m_maxSuspensionTravelCm = kTruck.suspension.travel * 100;
            tuning.m_frictionSlip = kTruck.tyreGrip;
            tuning.m_maxSuspensionForce = 200000;
            if (sampledWheels) {
                raycasters.push_back(std::make_unique<SampledRaycaster>(terrainHeights));
            } else {
                auto general = std::make_unique<GeneralRaycaster>(world);
                general->chassis = truck->getBroadphaseHandle();
                raycasters.push_back(std::move(general));
            }
            auto vehicle = std::make_unique<btRaycastVehicle>(tuning, truck, raycasters.back().get());
            vehicle->setCoordinateSystem(0, 1, 2);
            for (const auto& w : kTruck.wheels) {
                btVector3 top(w.position.x, w.position.y + kTruck.suspension.restLength, w.position.z);
                vehicle->addWheel(top, btVector3(0, -1, 0), btVector3(-1, 0, 0), kTruck.suspension.restLength, w.radius, tuning, w.steer)
                    .m_rollInfluence = kTruck.rollInfluence;
            }
            world.addAction(vehicle.get());
            vehicles.push_back(std::move(vehicle));
        }
        for (int i = 0; i < (loose ? kBoxes : 0); ++i)
            add(20, &boxShape, btTransform(btQuaternion::getIdentity(), boxAt(i)), kFriction, kDynamic, kStatic | kDynamic | kStaticTrigger)
                ->setDamping(0, angularDamping);
        for (int i = 0; i < (loose ? kTriggers : 0); ++i) {
            auto zone = std::make_unique<btCollisionObject>();
            zone->setCollisionShape(&triggerShape);
            zone->setWorldTransform(btTransform(btQuaternion::getIdentity(), triggerAt(i)));
            zone->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
            zone->forceActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(zone.get(), kStaticTrigger, kDynamic);
            world.updateSingleAabb(zone.get());
            objects.push_back(std::move(zone));
        }
    }

    btRigidBody* add(float mass, btCollisionShape* shape, const btTransform& at, float friction, int group, int mask) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
        body->setWorldTransform(at);
        body->setFriction(friction);
        btRigidBody* raw = body.get();
        world.addRigidBody(raw, group, mask);
        if (mass == 0) world.updateSingleAabb(raw);
        objects.push_back(std::move(body));
        return raw;
    }

    ~BareWorld() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    void Frame() {
        for (auto& vehicle : vehicles) {
            btRigidBody* chassis = vehicle->getRigidBody();
            const float speed = float(chassis->getLinearVelocity().dot(chassis->getWorldTransform().getBasis().getColumn(2)));
            const float force = DriveForce(speed);
            for (int w = 0; w < vehicle->getNumWheels(); ++w) vehicle->applyEngineForce(kTruck.wheels[size_t(w)].drive ? force : 0, w);
            if (force != 0) chassis->activate(true);
        }
        world.stepSimulation(btScalar(1.0 / 60), 0, btScalar(1.0 / 60));
    }
};

// Args: trucks; loose boxes and triggers (1) or none (0); 0 Bullet's general wheel ray, 1 the
// sampling one.
void BM_BareBulletFrame(benchmark::State& state) {
    BareWorld bare(int(state.range(0)), state.range(1) != 0, state.range(2) != 0);
    bare.Frame();
    for (auto _ : state) bare.Frame();
    state.counters["trucks"] = double(state.range(0));
    float z = 0;
    int grounded = 0;
    for (auto& v : bare.vehicles) {
        z += float(v->getRigidBody()->getWorldTransform().getOrigin().z());
        for (int w = 0; w < v->getNumWheels(); ++w) grounded += v->getWheelInfo(w).m_raycastInfo.m_isInContact;
    }
    state.counters["mean_z"] = z / float(bare.vehicles.size());
    state.counters["wheels_down"] = double(grounded) / (4.0 * double(bare.vehicles.size()));
}

}  // namespace

BENCHMARK(BM_EngineFrame)
    ->Args({1, 0})
    ->ArgsProduct({{1, 10, 100}, {1}})
    ->ArgNames({"trucks", "loose"})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletFrame)
    ->ArgsProduct({{1}, {0}, {0, 1}})
    ->ArgsProduct({{1, 10, 100}, {1}, {0, 1}})
    ->ArgNames({"trucks", "loose", "sampled"})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
