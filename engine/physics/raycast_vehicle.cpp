// RaycastVehicle: Bullet's raycast vehicle on an object's body, with wheel rays that sample terrain grids directly.
#include "engine/physics/raycast_vehicle.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/heightfield_terrain.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {
namespace {

// Where the ray from `from` to `to` meets the terrain's surface: the fraction along the ray and the
// surface normal there. The surface is planar within a grid triangle, so false position on the
// height gap finds the crossing in one or two samples.
bool IntersectTerrain(const HeightfieldTerrain& terrain, const btVector3& from, const btVector3& to, btScalar& fraction,
                      btVector3& normal) {
    // Measures how far the ray point at fraction t lies above the surface: positive above,
    // negative below. It gives false when the terrain has no height there, and every caller then
    // reports no hit. A null n is passed when only the height is needed.
    auto gapAt = [&](btScalar t, float& gap, Vector3* n) {
        btVector3 p = from.lerp(to, t);
        float h;
        if (!terrain.SampleHeight(float(p.x()), float(p.z()), h, n)) return false;
        gap = float(p.y()) - h;
        return true;
    };
    Vector3 n;
    float g0, g1;
    if (!gapAt(0, g0, &n)) return false;
    if (g0 <= 0) {
        // The ray starts under the surface: the wheel is as compressed as it gets.
        fraction = 0;
        normal = ToBt(n);
        return true;
    }
    // The end must be at or below the surface. With g0 above zero and g1 at or below it, the two
    // ends bracket a crossing, and gLo - gHi in the loop cannot be zero.
    if (!gapAt(1, g1, nullptr) || g1 > 0) return false;
    btScalar lo = 0, hi = 1, t = 0;
    float gLo = g0, gHi = g1;
    for (int i = 0; i < 6; ++i) {
        // Places the estimate where a straight line between the two gaps reaches zero. With 0.6 at
        // the start and -0.2 at the end, t = 0.6 / 0.8 = 0.75; on flat ground the gap there is
        // already near zero and the loop ends on its first pass.
        t = lo + (hi - lo) * btScalar(gLo / (gLo - gHi));
        float g;
        if (!gapAt(t, g, &n)) return false;
        // Leaving here keeps t and n from the same sample. After six passes without a break the
        // last estimate is accepted as it is.
        if (std::fabs(g) < 1e-4f) break;
        // The end that is replaced has the same sign as the new gap, so lo stays above the surface
        // and hi at or below it.
        if (g > 0) {
            lo = t;
            gLo = g;
        } else {
            hi = t;
            gHi = g;
        }
    }
    fraction = t;
    normal = ToBt(n);
    return true;
}

// The closest ground along one wheel's ray: terrain grids are sampled when the broadphase offers
// them, every other collider goes through Bullet's narrowphase.
struct WheelRayCallback final : btCollisionWorld::ClosestRayResultCallback {
    WheelRayCallback(const btVector3& from, const btVector3& to, const PhysicsImpl& world, const ObjectRecord* own, int ownLayer,
                     RaycastVehicle::Stats& counters)
        : ClosestRayResultCallback(from, to), impl(world), self(own), layer(ownLayer), stats(counters) {}

    // Bullet asks this for each broadphase candidate before any shape test. Terrain is answered
    // right here and then rejected, which keeps Bullet from walking its triangles. The layer check
    // stands in for the base class's group and mask test.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        // Without this a wheel could find its own chassis as the ground.
        if (object->getUserPointer() == self) return false;
        if (!impl.LayersCollide(layer, object->getUserIndex2())) return false;
        if (object->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
            sampleTerrain(*object);
            return false;
        }
        ++stats.generalRayTests;
        return true;
    }

    // Remembers the distance of the collider hit separately, because sampleTerrain may later lower
    // the shared m_closestHitFraction to a terrain distance while m_collisionObject still names
    // the collider.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        btScalar f = ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        generalFraction = m_closestHitFraction;
        return f;
    }

    // Only HeightfieldTerrain builds terrain shapes, and a static object with one solid collider
    // uses that collider's shape as it is: the collider behind a terrain shape is a HeightfieldTerrain.
    void sampleTerrain(const btCollisionObject& object) const {
        const auto* terrain = static_cast<const HeightfieldTerrain*>(impl.ColliderOf(object, -1));
        // The object is then left out of this ray entirely, since needsCollision rejects terrain
        // shapes whatever happens here.
        if (!terrain) return;
        // Counted before the intersection, so a ray that misses the surface is counted too.
        ++stats.heightfieldSamples;
        btScalar fraction;
        btVector3 normal;
        if (!IntersectTerrain(*terrain, m_rayFromWorld, m_rayToWorld, fraction, normal)) return;
        // With several terrains under one ray the nearest is kept, and on a tie the first one
        // found stays.
        if (terrainObject && fraction >= terrainFraction) return;
        terrainObject = &object;
        terrainFraction = fraction;
        terrainNormal = normal;
        // Later narrowphase tests need look no further than the terrain.
        const_cast<WheelRayCallback*>(this)->m_closestHitFraction = std::min(m_closestHitFraction, fraction);
    }

    const PhysicsImpl& impl;
    const ObjectRecord* self;
    int layer;
    RaycastVehicle::Stats& stats;
    // Anything above 1 lies past the ray's end and means that no collider was hit; castRay tests
    // for this.
    btScalar generalFraction = 2;
    // Mutable because Bullet declares needsCollision const, and the terrain hit is recorded from
    // inside it.
    mutable const btCollisionObject* terrainObject = nullptr;
    mutable btScalar terrainFraction = 1;
    mutable btVector3 terrainNormal{0, 1, 0};
};

}  // namespace

class WheelRaycaster final : public btVehicleRaycaster {
public:
    // Runs one world ray test and picks the nearer of two answers, the sampled terrain or the
    // narrowphase hit. Bullet's vehicle takes a non-null return as ground contact and only then
    // reads the result, so a miss leaves the result untouched.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        WheelRayCallback ray(from, to, *impl, self, layer, *stats);
        impl->world().rayTest(from, to, ray);
        const bool general = ray.m_collisionObject && ray.generalFraction <= 1;
        // Terrain wins ties. With terrain at 0.4 and a box at 0.55 the wheel stands on the
        // terrain; with the box at 0.3 it stands on the box.
        if (ray.terrainObject && (!general || ray.terrainFraction <= ray.generalFraction)) {
            result.m_distFraction = ray.terrainFraction;
            result.m_hitPointInWorld = from.lerp(to, ray.terrainFraction);
            result.m_hitNormalInWorld = ray.terrainNormal;
            return const_cast<btCollisionObject*>(ray.terrainObject);
        }
        if (!general) return nullptr;
        result.m_distFraction = ray.generalFraction;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

    // Connect fills these four before the vehicle exists; castRay uses the pointers without
    // checking them.
    PhysicsImpl* impl = nullptr;
    const ObjectRecord* self = nullptr;
    int layer = 0;
    RaycastVehicle::Stats* stats = nullptr;
};

// Everything Bullet-side of one RaycastVehicle.
class VehicleState final : public btActionInterface {
public:
    // This array and the three below run in parallel, one entry per wheel. Their index is also
    // Bullet's wheel index, because Connect adds the wheels in the same order.
    std::vector<WheelSettings> wheels;
    std::vector<float> engineForce, brake, steeringDegrees;
    RaycastVehicle::Stats stats;

    // Declared before the vehicle so that it is destroyed after it: the Bullet vehicle holds a
    // pointer to it.
    WheelRaycaster raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    PhysicsImpl* world = nullptr;  // the world the action was added to
    btRigidBody* chassis = nullptr;
    uint32_t chassisHandle = 0;
    // Set by AddWheel and cleared by Connect, which rebuilds the whole Bullet vehicle. That also
    // restarts the spin of the existing wheels at zero.
    bool wheelsChanged = false;

    // The world holds a plain pointer to this action, so it must be taken out before the memory
    // goes.
    ~VehicleState() override { Disconnect(); }

    // The chassis the wheels were built on still exists (a freed body leaves its handle unresolved).
    bool ChassisValid() const {
        // Only the address of chassis is compared, so this can be asked even after the body has
        // been freed.
        Proxy* proxy = world ? world->Resolve(chassisHandle) : nullptr;
        return proxy && proxy->object.get() == chassis;
    }

    // Brings the Bullet vehicle in line with the given body. It is called on enabling and before
    // each step, so the usual case is the early return; a missing record or body takes the wheels
    // away.
    void Connect(Rigidbody* body) {
        ObjectRecord* record = body ? body->engineRecord() : nullptr;
        if (!record) {
            Disconnect();
            return;
        }
        // Must come before solid is read, because it may replace the body.
        record->world->Ensure(*record);
        btRigidBody* rb = record->solid ? record->solid->body() : nullptr;
        if (!rb) {
            Disconnect();
            return;
        }
        // Set ahead of the early return so that a layer change reaches the rays without rebuilding
        // the vehicle.
        raycaster.layer = record->layer;
        // The handle is compared as well as the pointer, since a new body may be allocated at the
        // address of a freed one.
        if (vehicle && rb == chassis && record->solid->handle == chassisHandle && record->world == world && !wheelsChanged) return;
        // Needs the old world pointer to remove the action, so it runs before world is
        // overwritten.
        Disconnect();
        world = record->world;
        chassis = rb;
        chassisHandle = record->solid->handle;
        raycaster.impl = world;
        raycaster.self = record;
        raycaster.stats = &stats;
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, rb, &raycaster);
        vehicle->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward
        // One tuning object is refilled for each wheel, as addWheel copies its values. Travel goes
        // from metres to centimetres: 0.3 becomes 30.
        for (const WheelSettings& w : wheels) {
            tuning.m_maxSuspensionTravelCm = btScalar(w.suspensionTravel * 100);
            tuning.m_frictionSlip = w.grip;
            tuning.m_maxSuspensionForce = w.maxSuspensionForce;
            // Suspension points down and the axle along -x, so that up crossed with the axle gives
            // +z, the forward axis.
            btWheelInfo& info = vehicle->addWheel(ToBt(w.connectionPoint), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                  w.suspensionRestLength, w.radius, tuning, false);
            info.m_rollInfluence = w.rollInfluence;
        }
        wheelsChanged = false;
        // From here on the world calls updateAction in its steps, so the vehicle has to be
        // complete by now.
        world->world().addAction(this);
    }

    void Disconnect() {
        if (vehicle && world) {
            // The world may have gone first (the engine frees it after its objects, so only when
            // the component outlives the engine).
            PhysicsWorld* current = PhysicsWorld::IfExists();
            // The stored pointer is compared with the living world before it is used, and IfExists
            // does not create a world just to clean up.
            if (current && &current->impl() == world) world->world().removeAction(this);
        }
        // Freed only after the action is removed. The wheel settings, forces, brakes, steering and
        // counters stay, so a later Connect carries on with the same controls.
        vehicle.reset();
        world = nullptr;
        chassis = nullptr;
        chassisHandle = 0;
    }

    void updateAction(btCollisionWorld*, btScalar step) override {
        // The body may have been freed since the last Connect, and the Bullet vehicle still points
        // at it.
        if (!vehicle || !ChassisValid()) return;
        // A kinematic body is not carried by its wheels; a sleeping one costs nothing until woken.
        if (chassis->getInvMass() == 0 || !chassis->isActive()) return;
        // The inverse mass is not zero here. Dividing by the mass cancels Bullet's own scaling:
        // 60000 N/m on 1500 kg becomes 40, and 0.1 m of compression gives 40 * 0.1 * 1500 = 6000
        // N. Read every step, so a new mass takes effect without a rebuild.
        const btScalar mass = 1 / chassis->getInvMass();
        // Counts Bullet's wheels and not the settings, which may already hold wheels that Connect
        // has yet to add.
        for (int i = 0; i < vehicle->getNumWheels(); ++i) {
            btWheelInfo& info = vehicle->getWheelInfo(i);
            const WheelSettings& w = wheels[size_t(i)];
            // Bullet scales springs and dampers by the body's mass and takes a brake as an impulse per step.
            info.m_suspensionStiffness = w.stiffness / mass;
            info.m_wheelsDampingCompression = w.dampingCompression / mass;
            info.m_wheelsDampingRelaxation = w.dampingRelaxation / mass;
            info.m_engineForce = engineForce[size_t(i)];
            // A brake of 3000 N over a 0.02 s step is an impulse of 60 newton-seconds.
            info.m_brake = brake[size_t(i)] * step;
            info.m_steering = steeringDegrees[size_t(i)] * Mathf::Deg2Rad;
        }
        // Casts the wheel rays through castRay, then applies suspension and tyre impulses to the
        // chassis, so the values above must be written first.
        vehicle->updateVehicle(step);
        ++stats.updates;
    }

    void debugDraw(btIDebugDraw*) override {}
};

}  // namespace physics_detail

// ---------------------------------------------------------------------------------------------

RaycastVehicle::RaycastVehicle() : state_(std::make_unique<VehicleState>()) {}
RaycastVehicle::~RaycastVehicle() = default;

bool RaycastVehicle::refuse(const char* what, float value) const {
    if (Finite(value)) return false;
    Debug::LogError("RaycastVehicle of '" + gameObject().name + "': " + what + " refused the non-finite value " + std::to_string(value));
    return true;
}

bool RaycastVehicle::validIndex(const char* what, int wheel) const {
    // Checked before the setters convert the index to size_t, where a negative number would turn
    // into a huge one.
    if (wheel >= 0 && wheel < wheelCount()) return true;
    Debug::LogError("RaycastVehicle of '" + gameObject().name + "': " + what + " refused wheel " + std::to_string(wheel) + " of " +
                    std::to_string(wheelCount()));
    return false;
}

int RaycastVehicle::AddWheel(const WheelSettings& w) {
    // Returns -1 so that each check can log and leave in one statement.
    auto fail = [&](const std::string& why) {
        Debug::LogError("RaycastVehicle of '" + gameObject().name + "': AddWheel refused " + why);
        return -1;
    };
    const float values[] = {w.connectionPoint.x, w.connectionPoint.y, w.connectionPoint.z, w.radius, w.suspensionRestLength,
                            w.suspensionTravel, w.stiffness, w.dampingCompression, w.dampingRelaxation, w.maxSuspensionForce,
                            w.grip, w.rollInfluence};
    // Goes first because comparisons with NaN are false, and the tests for negative values below
    // would let it through.
    for (float v : values)
        if (!Finite(v)) return fail("a non-finite value");
    if (!(w.radius > 0)) return fail("the radius " + std::to_string(w.radius) + " (metres, above zero)");
    if (w.suspensionRestLength < 0 || w.suspensionTravel < 0) return fail("a negative suspension length or travel");
    if (!(w.stiffness > 0)) return fail("the stiffness " + std::to_string(w.stiffness) + " (newtons per metre, above zero)");
    if (w.dampingCompression < 0 || w.dampingRelaxation < 0 || w.maxSuspensionForce < 0 || w.grip < 0)
        return fail("a negative damping, suspension force or grip");
    if (w.rollInfluence < 0 || w.rollInfluence > 1) return fail("the roll influence " + std::to_string(w.rollInfluence) + " (0..1)");
    // Nothing is stored until every check has passed, and all four arrays grow together. The wheel
    // joins the simulation at the next Connect.
    state_->wheels.push_back(w);
    state_->engineForce.push_back(0);
    state_->brake.push_back(0);
    state_->steeringDegrees.push_back(0);
    state_->wheelsChanged = true;
    return wheelCount() - 1;
}

int RaycastVehicle::wheelCount() const { return int(state_->wheels.size()); }
// An index out of range throws std::out_of_range. The reference is valid only until the next
// AddWheel, which may move the array.
const WheelSettings& RaycastVehicle::wheelSettings(int wheel) const { return state_->wheels.at(size_t(wheel)); }

namespace {
// A sleeping body given something to do wakes up.
void wake(VehicleState& s) {
    // updateAction skips a sleeping body, so without this a new force or steering angle would have
    // no effect until something else woke it.
    if (s.vehicle && s.ChassisValid()) s.chassis->activate(true);
}
}  // namespace

void RaycastVehicle::SetEngineForce(int wheel, float newtons) {
    if (refuse("SetEngineForce", newtons) || !validIndex("SetEngineForce", wheel)) return;
    float& slot = state_->engineForce[size_t(wheel)];
    // Giving the same force every frame does not keep waking a resting vehicle.
    if (slot == newtons) return;
    slot = newtons;
    // Releasing the drive lets a sleeping body sleep on.
    if (newtons != 0) wake(*state_);
}

void RaycastVehicle::SetBrake(int wheel, float newtons) {
    if (refuse("SetBrake", newtons) || !validIndex("SetBrake", wheel)) return;
    // A negative brake becomes zero. Braking does not wake the body; the value is read when the
    // wheels are next simulated.
    state_->brake[size_t(wheel)] = std::max(0.0f, newtons);
}

void RaycastVehicle::SetSteering(int wheel, float degrees) {
    if (refuse("SetSteering", degrees) || !validIndex("SetSteering", wheel)) return;
    float& slot = state_->steeringDegrees[size_t(wheel)];
    if (slot == degrees) return;
    slot = degrees;
    wake(*state_);
}

float RaycastVehicle::engineForce(int wheel) const { return state_->engineForce.at(size_t(wheel)); }
float RaycastVehicle::brake(int wheel) const { return state_->brake.at(size_t(wheel)); }
float RaycastVehicle::steering(int wheel) const { return state_->steeringDegrees.at(size_t(wheel)); }

RaycastVehicle::WheelState RaycastVehicle::wheel(int index) const {
    const WheelSettings& w = state_->wheels.at(size_t(index));
    WheelState s;
    s.suspensionLength = w.suspensionRestLength;
    float spin = 0;
    // Stays null while disconnected and for a wheel added since the last Connect; the wheel then
    // shows its rest length, no spin and no contact.
    const btWheelInfo* info = state_->vehicle && index < state_->vehicle->getNumWheels() ? &state_->vehicle->getWheelInfo(index) : nullptr;
    if (info) {
        s.grounded = info->m_raycastInfo.m_isInContact;
        s.suspensionLength = float(info->m_raycastInfo.m_suspensionLength);
        spin = float(info->m_rotation);
        s.contactPoint = FromBt(info->m_raycastInfo.m_contactPointWS);
        s.contactNormal = FromBt(info->m_raycastInfo.m_contactNormalWS);
    }
    s.spinDegrees = spin * Mathf::Rad2Deg;
    // With the connection point at y 0.2 and a suspension length of 0.4, the wheel's centre is at
    // y -0.2.
    s.localPosition = w.connectionPoint + Vector3{0, -s.suspensionLength, 0};
    // Steering about up, then spin about the axle: rolling forward turns the wheel's top forward.
    btQuaternion steer(btVector3(0, 1, 0), state_->steeringDegrees[size_t(index)] * Mathf::Deg2Rad);
    btQuaternion roll(btVector3(1, 0, 0), spin);
    // The roll is applied first, about the unsteered axle, and the steering then turns the result.
    // In the other order a steered wheel would wobble as it rolls.
    s.localRotation = FromBt(steer * roll);
    return s;
}

int RaycastVehicle::groundedWheels() const {
    int n = 0;
    if (state_->vehicle)
        for (int i = 0; i < state_->vehicle->getNumWheels(); ++i) n += state_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
    return n;
}

float RaycastVehicle::forwardSpeed() const {
    if (!state_->vehicle || !state_->ChassisValid()) return 0;
    // Column 2 of the basis is the body's z axis in world space. For a body turned to face +x and
    // moving at (5, 0, 3) the result is 5; the sideways 3 is left out.
    const btTransform& pose = state_->chassis->getWorldTransform();
    return float(state_->chassis->getLinearVelocity().dot(pose.getBasis().getColumn(2)));
}

const RaycastVehicle::Stats& RaycastVehicle::stats() const { return state_->stats; }

void RaycastVehicle::OnEnable() { state_->Connect(GetComponent<Rigidbody>()); }
void RaycastVehicle::OnDisable() { state_->Disconnect(); }
// The component is looked up anew each step, so a Rigidbody added, removed or rebuilt in the
// meantime is noticed before the wheels are simulated.
void RaycastVehicle::FixedUpdate() { state_->Connect(GetComponent<Rigidbody>()); }

}  // namespace engine
