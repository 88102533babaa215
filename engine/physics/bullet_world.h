// Private to engine/physics: the Bullet objects behind the physics world and its components.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/heightfield.h"
#include "engine/math.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

namespace physics_detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline Quaternion FromBt(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }
inline bool Finite(float v) { return std::isfinite(v); }
inline bool Finite(const Vector3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
inline bool Finite(const Quaternion& q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }

// What a collider builds: a Bullet shape, the data it points into, and where it sits.
struct Shape {
    std::unique_ptr<btCollisionShape> shape;
    btTransform offset = btTransform::getIdentity();  // the shape's pose in its object's space
    bool ignoreRotation = false;                      // terrain lies flat whatever its object's rotation
    std::shared_ptr<const Heightfield> heightfield;   // heightfield samples the shape reads
    std::unique_ptr<btTriangleMesh> mesh;             // triangles a mesh shape reads
};

// Broadphase groups: which kinds of Bullet object may touch which.
enum Group : int {
    kStaticGroup = 1 << 0,         // solid colliders without a Rigidbody (scenery, terrain)
    kDynamicGroup = 1 << 1,
    kKinematicGroup = 1 << 2,
    kStaticTriggerGroup = 1 << 3,  // triggers without a Rigidbody
    kMovingTriggerGroup = 1 << 4,  // triggers on an object with a Rigidbody
};
// Triggers never meet static solids, so zones and terrain never cost a narrowphase test.
constexpr int kStaticMask = kDynamicGroup;
constexpr int kDynamicMask = kStaticGroup | kDynamicGroup | kKinematicGroup | kStaticTriggerGroup | kMovingTriggerGroup;
constexpr int kKinematicMask = kDynamicGroup | kStaticTriggerGroup | kMovingTriggerGroup;
constexpr int kStaticTriggerMask = kDynamicGroup | kKinematicGroup | kMovingTriggerGroup;
constexpr int kMovingTriggerMask = kDynamicGroup | kKinematicGroup | kStaticTriggerGroup | kMovingTriggerGroup;

struct ObjectRecord;
class PhysicsImpl;

// One Bullet collision object: an object's solid colliders together (a btRigidBody), or one trigger.
struct Proxy {
    uint32_t handle = 0;                       // slot and generation, see PhysicsImpl
    ObjectRecord* owner = nullptr;
    Collider* trigger = nullptr;               // the trigger collider, null for the solid proxy
    std::unique_ptr<Shape> triggerShape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for the solid proxy
    btTransform offset = btTransform::getIdentity();  // the Bullet object's pose in the object's space
    bool ignoreRotation = false;
    bool inWorld = false;
    int group = 0;
    int mask = 0;
    btRigidBody* body() const { return static_cast<btRigidBody*>(object.get()); }
};

// Everything physics knows about one game object.
struct ObjectRecord {
    PhysicsImpl* world = nullptr;
    GameObject* object = nullptr;
    size_t index = 0;                  // in PhysicsImpl::records_
    Rigidbody* body = nullptr;         // the registered Rigidbody, or null
    std::vector<Collider*> colliders;  // registered colliders, in the order they were enabled
    bool dirty = true;                 // shapes or body settings changed: build before the next step
    bool dead = false;                 // the object was destroyed: out of the simulation
    int layer = 0;

    std::unique_ptr<Proxy> solid;
    std::vector<std::unique_ptr<Shape>> solidShapes;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider*> solidColliders;  // the colliders in the solid proxy, by compound child index
    std::vector<std::unique_ptr<Proxy>> triggers;

    // The transform as physics last wrote or read it: any other value was set by the game.
    Vector3 writtenPosition;
    Quaternion writtenRotation;
    bool written = false;
    // Body poses before and after the last step, for interpolation.
    btTransform previous = btTransform::getIdentity();
    btTransform current = btTransform::getIdentity();
    bool interpolationSettled = false;  // the transform already shows `current`
    bool awake = false;                 // the body was awake after the last step
    // A MovePosition/MoveRotation waiting for the next step.
    bool hasMove = false;
    btTransform move = btTransform::getIdentity();

    bool dynamic() const;
    bool kinematic() const;
};

class PhysicsImpl {
public:
    PhysicsImpl();
    ~PhysicsImpl();

    // Component registration (Collider/Rigidbody OnEnable and OnDisable).
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void MarkDirty(ObjectRecord& record) { record.dirty = true; }
    // Builds the record now if it changed (a Rigidbody call needs its Bullet body).
    void Ensure(ObjectRecord& record);
    // Builds every changed record.
    void BuildChanged();

    void Step(double seconds);
    void Interpolate(double alpha);

    btDiscreteDynamicsWorld& world() { return *world_; }
    Proxy* Resolve(uint32_t handle) const;
    PhysicsWorld::Stats stats() const;

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersCollide(int a, int b) const { return (layerMasks_[a] >> b) & 1u; }
    // The collider a ray hit on this Bullet object (child index of a compound, or -1).
    Collider* ColliderOf(const btCollisionObject& object, int childIndex) const;

    // Writes the pose of a dynamic body to its transform (and remembers it as written).
    void WriteTransform(ObjectRecord& record, const btTransform& pose);

    // Sets a dynamic body's mass, inertia, damping and gravity from its Rigidbody, in place.
    void ApplyBodySettings(ObjectRecord& record);

private:
    struct OverlapFilter;
    ObjectRecord& recordFor(GameObject& object);
    void eraseRecord(ObjectRecord& record);
    void retire(ObjectRecord& record);
    btTransform objectPose(ObjectRecord& record);
    void build(ObjectRecord& record);
    void buildSolid(ObjectRecord& record, const btTransform& pose);
    void buildTriggers(ObjectRecord& record, const btTransform& pose);
    void configureSolid(ObjectRecord& record);
    void placeProxy(Proxy& proxy, const btTransform& objectPose);
    void addToWorld(Proxy& proxy, int group, int mask);
    void removeFromWorld(Proxy& proxy);
    void readd(ObjectRecord& record);
    std::unique_ptr<Proxy> newProxy(ObjectRecord& record);
    void freeProxy(std::unique_ptr<Proxy>& proxy);
    void teleport(ObjectRecord& record, const btTransform& pose);
    void syncIn(ObjectRecord& record);
    void gatherContacts();
    void deliverContacts();
    void deliver(int kind, uint32_t self, uint32_t other);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<OverlapFilter> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    btEmptyShape emptyShape_;  // the shape of a Rigidbody without colliders

    std::unordered_map<GameObject*, std::unique_ptr<ObjectRecord>> byObject_;
    std::vector<ObjectRecord*> records_;

    // Proxy handles: slot index in the low 20 bits, the slot's generation above, so a handle kept
    // in a contact list never names a later proxy that reused the slot.
    std::vector<Proxy*> slots_;
    std::vector<uint32_t> generations_;
    std::vector<uint32_t> freeSlots_;

    // Touching pairs after the last step, sorted: (lower handle << 32) | higher handle.
    std::vector<uint64_t> pairs_;
    std::vector<uint64_t> scratchPairs_;
    struct Event {
        uint64_t pair;
        int kind;  // 0 exit, 1 enter, 2 stay
    };
    std::vector<Event> events_;

    Vector3 gravity_{0, -9.81f, 0};
    uint32_t layerMasks_[32];
    int64_t steps_ = 0;
};

}  // namespace physics_detail
}  // namespace engine
