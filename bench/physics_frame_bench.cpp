// A gameplay physics frame through the engine against the same bodies stepped in bare Bullet (the floor).
//
// The workload: a 256 × 256 heightfield of gentle bumps (1 m apart), trucks of 3 t (box bodies of
// 2.5 × 1.6 × 6 m pushed forward up to 10 m/s; the raycast vehicle comes with packages/vehicle),
// 50 loose 0.8 m boxes of 20 kg dropped in the first truck's path and 20 static trigger volumes of
// 6 m along it. Each benchmark iteration is one 1/60 s frame of a 10 s run (600 frames) built from
// scratch, so both sides see the same drop, impacts and settling.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

constexpr int kGrid = 256;
constexpr float kSpacing = 1.0f;
constexpr int kBoxes = 50;
constexpr int kTriggers = 20;
constexpr int kFrames = 600;
constexpr float kTruckMass = 3000;
constexpr float kTruckForce = 15000;  // newtons while under the top speed
constexpr float kTopSpeed = 10;       // metres per second
constexpr float kTruckFriction = 0.1f;
constexpr float kFriction = 0.6f;
constexpr float kAngularDrag = 0.05f;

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

struct TruckDriver : engine::Component {
    void FixedUpdate() override {
        auto* body = GetComponent<engine::Rigidbody>();
        if (body->velocity().magnitude() < kTopSpeed) body->AddForce({0, 0, kTruckForce});
    }
};

// What a zone in the game carries: a listener that reacts to the truck.
struct ZoneListener : engine::Component {
    int entered = 0;
    void OnTriggerEnter(engine::GameObject& other) override { entered += other.CompareTag("Player"); }
};

engine::Vector3 v3(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

void BM_EngineFrame(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    const int trucks = int(state.range(0));
    engine::Engine eng;

    auto& terrain = engine::GameObject::Create("Terrain");
    terrain.AddComponent<engine::HeightfieldTerrain>().SetHeights(kGrid, kGrid, kSpacing, heights());
    for (int i = 0; i < trucks; ++i) {
        auto& truck = engine::GameObject::Create("Truck");
        truck.tag = "Player";
        truck.transform().SetPosition(v3(truckAt(i, trucks)));
        auto& box = truck.AddComponent<engine::BoxCollider>();
        box.SetSize({2.5f, 1.6f, 6});
        box.SetFriction(kTruckFriction);
        auto& body = truck.AddComponent<engine::Rigidbody>();
        body.SetMass(kTruckMass);
        body.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
        truck.AddComponent<TruckDriver>();
    }
    for (int i = 0; i < kBoxes; ++i) {
        auto& crate = engine::GameObject::Create("Box");
        crate.transform().SetPosition(v3(boxAt(i)));
        crate.AddComponent<engine::BoxCollider>().SetSize({0.8f, 0.8f, 0.8f});
        crate.AddComponent<engine::Rigidbody>().SetMass(20);
    }
    for (int i = 0; i < kTriggers; ++i) {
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
}

// --- The floor: the same bodies in bare Bullet, nothing around them

struct BareWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<float> terrainHeights = heights();
    std::unique_ptr<btHeightfieldTerrainShape> terrainShape;
    btBoxShape truckShape{btVector3(1.25f, 0.8f, 3)};
    btBoxShape boxShape{btVector3(0.4f, 0.4f, 0.4f)};
    btBoxShape triggerShape{btVector3(3, 3, 3)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> trucks;

    // The same groups as the engine's: triggers never meet static ground.
    enum { kStatic = 1, kDynamic = 2, kStaticTrigger = 8 };

    explicit BareWorld(int truckCount) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        auto [low, high] = std::minmax_element(terrainHeights.begin(), terrainHeights.end());
        terrainShape = std::make_unique<btHeightfieldTerrainShape>(kGrid, kGrid, terrainHeights.data(), *low, *high, 1, false);
        terrainShape->setLocalScaling(btVector3(kSpacing, 1, kSpacing));
        terrainShape->buildAccelerator();
        btTransform at(btQuaternion::getIdentity(), btVector3((kGrid - 1) * kSpacing / 2, (*low + *high) / 2, (kGrid - 1) * kSpacing / 2));
        add(0, terrainShape.get(), at, kFriction, kStatic, kDynamic);
        const btScalar angularDamping = 1 - std::exp(-kAngularDrag);
        for (int i = 0; i < truckCount; ++i) {
            btRigidBody* truck = add(kTruckMass, &truckShape, btTransform(btQuaternion::getIdentity(), truckAt(i, truckCount)),
                                     kTruckFriction, kDynamic, kStatic | kDynamic | kStaticTrigger);
            truck->setDamping(0, angularDamping);
            trucks.push_back(truck);
        }
        for (int i = 0; i < kBoxes; ++i)
            add(20, &boxShape, btTransform(btQuaternion::getIdentity(), boxAt(i)), kFriction, kDynamic, kStatic | kDynamic | kStaticTrigger)
                ->setDamping(0, angularDamping);
        for (int i = 0; i < kTriggers; ++i) {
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
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    void Frame() {
        for (btRigidBody* truck : trucks)
            if (truck->getLinearVelocity().length() < kTopSpeed) {
                truck->applyCentralForce(btVector3(0, 0, kTruckForce));
                truck->activate(true);
            }
        world.stepSimulation(btScalar(1.0 / 60), 0, btScalar(1.0 / 60));
    }
};

void BM_BareBulletFrame(benchmark::State& state) {
    BareWorld bare(int(state.range(0)));
    bare.Frame();
    for (auto _ : state) bare.Frame();
    state.counters["trucks"] = double(state.range(0));
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Arg(1)->Arg(10)->Arg(100)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletFrame)->Arg(1)->Arg(10)->Arg(100)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
