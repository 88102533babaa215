// The physics world on Bullet: registration, building, stepping, transform sync and contact delivery.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace physics_detail;

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

namespace {

// The running engine's world, cleared by the world itself when the engine frees it.
PhysicsWorld* gCurrent = nullptr;
// A reset between runs finds no world left: the engine that owned it is gone.
const bool kReset = RegisterProcessReset("physics", [] {
    // The pointer is dropped only when no engine exists; a living engine still owns its world
    // through the hooks, and clearing it then would make Current() build a second one.
    if (!Engine::Exists()) gCurrent = nullptr;
});

}  // namespace

// Creates the world on first use and ties its life to the engine. gCurrent owns nothing: the two
// hook lambdas hold the shared pointers, so the world dies when the engine drops both, and its
// destructor clears gCurrent.
PhysicsWorld& PhysicsWorld::Current() {
    if (gCurrent) return *gCurrent;
    Engine& engine = Engine::Current();
    // Both hooks share the world; the engine frees them after its objects.
    auto world = std::make_shared<PhysicsWorld>();
    engine.AddFixedStepHook("physics", [world](double seconds) { world->FixedStep(seconds); });
    engine.AddAfterFixedStepsHook("physics interpolation", [world](double alpha) { world->AfterFixedSteps(alpha); });
    gCurrent = world.get();
    return *world;
}

// Unlike Current(), this does not create a world, so the result is null before first use and after
// the engine has freed it.
PhysicsWorld* PhysicsWorld::IfExists() { return gCurrent; }

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsImpl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // The comparison keeps a world that dies late from clearing the pointer to a newer one.
    if (gCurrent == this) gCurrent = nullptr;
}

void PhysicsWorld::FixedStep(double seconds) { impl_->Step(seconds); }
void PhysicsWorld::AfterFixedSteps(double alpha) { impl_->Interpolate(alpha); }
PhysicsWorld::Stats PhysicsWorld::stats() const { return impl_->stats(); }

namespace physics_detail {
namespace {

// A proxy handle packs a slot number in the low 20 bits and a generation in the upper 12. Slot 5
// in generation 3 is 5 + 3 * 1048576 = 3145733. The slot finds the proxy quickly; the generation
// tells it from earlier users of the same slot.
constexpr uint32_t kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kGenerationMask = (1u << (32 - kSlotBits)) - 1;

enum EventKind { kExit = 0, kEnter = 1, kStay = 2 };

// Bullet stores the index as a signed int. Generations of 2048 and above set the top bit and read
// as negative there; the cast back restores the same 32 bits.
uint32_t handleOf(const btCollisionObject* object) { return uint32_t(object->getUserIndex()); }

// Bullet's damping is the fraction of speed lost per second; drag is the exponential decay rate.
btScalar dampingFor(float drag) { return btScalar(1.0) - std::exp(-btScalar(drag)); }

// Bullet wants a unit quaternion, so the rotation is normalised. The caller must have passed it
// through usableRotation, as a zero quaternion cannot be normalised.
btTransform poseFrom(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation).normalized(), ToBt(position));
}

// The limit is on the squared length, so it refuses quaternions shorter than about 1e-6, which
// have no dependable direction to normalise.
bool usableRotation(const Quaternion& q) {
    return Finite(q) && q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 1e-12f;
}

// Tells buildSolid whether a lone shape can sit directly on a body. Small tolerances are used so
// that rounding in an offset does not force a compound.
bool isIdentity(const btTransform& t) {
    return t.getOrigin().fuzzyZero() && t.getRotation().getAngle() < btScalar(1e-6);
}

// A hook that throws is logged and does not stop the other contacts.
template <class Fn>
void guarded(Component& c, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(hook) + " of '" + c.gameObject().name + "' failed: " + e.what());
    } catch (...) {
        Debug::LogError(std::string(hook) + " of '" + c.gameObject().name + "' failed with an unknown exception");
    }
}

}  // namespace

// With no Rigidbody both dynamic() and kinematic() are false; that third case is the static one.
bool ObjectRecord::dynamic() const { return body && !body->isKinematic(); }
bool ObjectRecord::kinematic() const { return body && body->isKinematic(); }

struct PhysicsImpl::OverlapFilter final : btOverlapFilterCallback {
    explicit OverlapFilter(const PhysicsImpl& owner) : impl(owner) {}
    // Asked when the broadphase finds overlapping bounds. Groups and masks must agree in both
    // directions, then the layer matrix decides. The answer is kept with the pair, so a change of
    // layer or matrix has no effect on existing pairs until the proxies are added again by readd.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
        if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->getUserPointer() == b->getUserPointer()) return false;  // one object's own parts
        return impl.LayersCollide(a->getUserIndex2(), b->getUserIndex2());
    }
    const PhysicsImpl& impl;
};

// ---------------------------------------------------------------------------------------------
// World set-up

PhysicsImpl::PhysicsImpl()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter_(std::make_unique<OverlapFilter>(*this)),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())) {
    world_->setGravity(ToBt(gravity_));
    // Static objects' bounds are refreshed when they move, not every step.
    world_->setForceUpdateAllAabbs(false);
    // The solver stops iterating once an iteration's largest velocity correction is under about
    // 3 cm/s (the threshold is its square): goods resting on a bed settle in a few of the ten
    // iterations, and the rest were a quarter of a cargo level's frame. Half a millimetre a step
    // is far below what anyone sees, and warm starting carries the impulses on to the next step.
    world_->getSolverInfo().m_leastSquaresResidualThreshold = btScalar(1e-3);
    // The pair cache keeps a plain pointer, so filter_ has to live as long as the world uses it.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), ~0u);
}

PhysicsImpl::~PhysicsImpl() {
    // Components outliving the world (never in a running engine) forget it; Bullet objects leave
    // the world before it goes.
    for (ObjectRecord* r : records_) {
        // Cleared so that a component which outlives the world does not keep a pointer to a freed
        // record; its later removal then returns at once.
        for (Collider* c : r->colliders) c->engineSetRecord(nullptr);
        if (r->body) r->body->engineSetRecord(nullptr);
        freeProxy(r->solid);
        for (auto& p : r->triggers) freeProxy(p);
    }
    records_.clear();
    byObject_.clear();
}

PhysicsWorld::Stats PhysicsImpl::stats() const {
    PhysicsWorld::Stats s;
    s.steps = steps_;
    s.collisionObjects = world_->getNumCollisionObjects();
    s.broadphasePairs = world_->getPairCache()->getNumOverlappingPairs();
    // Pairs found by the last step, less those whose proxies were freed since.
    s.touchingPairs = int(pairs_.size());
    return s;
}

void PhysicsImpl::SetGravity(const Vector3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    for (ObjectRecord* r : records_) {
        // Each Bullet body carries its own gravity, so changing the world's value alone would not
        // reach bodies already added. Static, kinematic and gravity-free bodies are skipped.
        if (!r->solid || !r->dynamic() || !r->body->useGravity()) continue;
        r->solid->body()->setGravity(ToBt(gravity));
        // A sleeping body is not integrated, so without waking it would ignore the new gravity
        // until something touched it.
        r->solid->body()->activate(true);
    }
}

// The matrix is kept symmetric. Ignoring 3 and 5 clears bit 5 in layerMasks_[3] and bit 3 in
// layerMasks_[5]. The caller must have checked that both are 0..31.
void PhysicsImpl::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (ignore) {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    } else {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    }
    // Pairs already found were filtered with the old matrix.
    for (ObjectRecord* r : records_) readd(*r);
}

// ---------------------------------------------------------------------------------------------
// Registration

ObjectRecord& PhysicsImpl::recordFor(GameObject& object) {
    // Collider and body of one object share a single record, found by the object's address; the
    // lookup leaves an empty slot the first time, which is filled here.
    auto& slot = byObject_[&object];
    if (!slot) {
        slot = std::make_unique<ObjectRecord>();
        slot->world = this;
        slot->object = &object;
        // The position in records_ is remembered so that eraseRecord can remove the record without
        // a search.
        slot->index = records_.size();
        slot->layer = std::clamp(object.layer, 0, 31);
        records_.push_back(slot.get());
    }
    return *slot;
}

// Detaches the components, frees the proxies, then fills the gap with the last record. Erasing
// index 1 of five moves record 4 to index 1 and updates its index. The order of records_ is
// therefore not stable, and the reference is dead on return, so callers must not touch it again.
void PhysicsImpl::eraseRecord(ObjectRecord& record) {
    for (Collider* c : record.colliders) c->engineSetRecord(nullptr);
    if (record.body) record.body->engineSetRecord(nullptr);
    freeProxy(record.solid);
    for (auto& p : record.triggers) freeProxy(p);
    size_t index = record.index;
    records_[index] = records_.back();
    records_[index]->index = index;
    records_.pop_back();
    byObject_.erase(record.object);  // frees the record
}

void PhysicsImpl::retire(ObjectRecord& record) {
    // Bullet objects point at the shapes without owning them, so the proxies must leave the world
    // before the shapes below are destroyed. The record itself stays, because components still
    // refer to it; it goes when the last of them is removed.
    freeProxy(record.solid);
    for (auto& p : record.triggers) freeProxy(p);
    record.triggers.clear();
    record.solidShapes.clear();
    record.compound.reset();
    record.solidColliders.clear();
    record.dead = true;
}

// Registers the collider and marks the record dirty; no shape is built yet, so several changes
// before the next step or ray cost one build. A collider already registered, or one on a destroyed
// object, is left alone.
void PhysicsImpl::AddCollider(Collider& collider) {
    if (collider.engineRecord() || !collider.gameObject().alive()) return;
    ObjectRecord& r = recordFor(collider.gameObject());
    r.colliders.push_back(&collider);
    collider.engineSetRecord(&r);
    r.dirty = true;
}

void PhysicsImpl::RemoveCollider(Collider& collider) {
    ObjectRecord* r = collider.engineRecord();
    if (!r) return;
    collider.engineSetRecord(nullptr);
    std::erase(r->colliders, &collider);
    // A trigger's contacts end at once, silently.
    std::erase_if(r->triggers, [&](std::unique_ptr<Proxy>& p) {
        if (p->trigger != &collider) return false;
        freeProxy(p);
        return true;
    });
    // The record lives as long as a collider or a body needs it. After eraseRecord, r is gone,
    // hence the immediate return.
    if (r->colliders.empty() && !r->body) {
        eraseRecord(*r);
        return;
    }
    r->dirty = true;
    if (!r->object->alive()) {
        if (!r->dead) retire(*r);
    } else {
        build(*r);  // the remaining shapes, now: a removed collider touches nothing more
    }
}

void PhysicsImpl::AddBody(Rigidbody& body) {
    if (body.engineRecord() || !body.gameObject().alive()) return;
    ObjectRecord& r = recordFor(body.gameObject());
    if (r.body) {
        // The second body gets no record, so its later removal finds none and cannot disturb the
        // first.
        Debug::LogError("'" + body.gameObject().name + "' has two Rigidbody components; the second is ignored");
        if (r.colliders.empty() && !r.body) eraseRecord(r);
        return;
    }
    r.body = &body;
    body.engineSetRecord(&r);
    r.dirty = true;
}

void PhysicsImpl::RemoveBody(Rigidbody& body) {
    ObjectRecord* r = body.engineRecord();
    if (!r) return;
    body.engineSetRecord(nullptr);
    // Cleared before the build so that configureSolid takes the static path. The proxy still
    // carries its old group at that point, which makes objectPose return the simulated pose: the
    // static shape stays where the body was.
    r->body = nullptr;
    if (r->colliders.empty()) {
        eraseRecord(*r);
        return;
    }
    r->dirty = true;
    if (!r->object->alive()) {
        if (!r->dead) retire(*r);
    } else {
        build(*r);  // the colliders stay, as static ones
    }
}

// ---------------------------------------------------------------------------------------------
// Proxies

std::unique_ptr<Proxy> PhysicsImpl::newProxy(ObjectRecord& record) {
    // Reuses the most recently freed slot, or appends a new one.
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.push_back(nullptr);
        generations_.push_back(0);
    }
    // Raised on each use so that old handles stop matching. Slot 7 first gives 1048583, and after
    // being freed and reused 2097159. The count wraps after 4096 uses of one slot.
    generations_[slot] = (generations_[slot] + 1) & kGenerationMask;
    auto proxy = std::make_unique<Proxy>();
    proxy->handle = slot | (generations_[slot] << kSlotBits);
    proxy->owner = &record;
    slots_[slot] = proxy.get();
    return proxy;
}

// Takes the proxy out of Bullet, releases its slot and forgets its contacts, in that order, then
// destroys it. An empty pointer is accepted, so callers need not test. Erasing from pairs_ keeps
// the rest sorted, which the merge in gatherContacts depends on.
void PhysicsImpl::freeProxy(std::unique_ptr<Proxy>& proxy) {
    if (!proxy) return;
    removeFromWorld(*proxy);
    uint32_t handle = proxy->handle;
    uint32_t slot = handle & kSlotMask;
    slots_[slot] = nullptr;
    freeSlots_.push_back(slot);
    // Its contacts end silently: no Exit, and nothing waits to name it later.
    std::erase_if(pairs_, [&](uint64_t pair) { return uint32_t(pair >> 32) == handle || uint32_t(pair) == handle; });
    proxy.reset();
}

// The one way from a stored handle to a proxy. It gives null for a slot out of range, a free slot,
// or a slot that has a newer owner, so handles may be kept across callbacks where pointers may
// not.
Proxy* PhysicsImpl::Resolve(uint32_t handle) const {
    uint32_t slot = handle & kSlotMask;
    if (slot >= slots_.size()) return nullptr;
    Proxy* p = slots_[slot];
    return p && p->handle == handle ? p : nullptr;
}

// Group and mask are remembered for readd, and the group also tells objectPose and configureSolid
// what kind of object this last was. Solids need the rigid body call to be simulated; triggers are
// plain collision objects.
void PhysicsImpl::addToWorld(Proxy& proxy, int group, int mask) {
    proxy.group = group;
    proxy.mask = mask;
    if (proxy.trigger)
        world_->addCollisionObject(proxy.object.get(), group, mask);
    else
        world_->addRigidBody(proxy.body(), group, mask);
    proxy.inWorld = true;
}

void PhysicsImpl::removeFromWorld(Proxy& proxy) {
    // Makes a second removal harmless, as freeProxy also runs on proxies already taken out.
    if (!proxy.inWorld) return;
    if (proxy.trigger)
        world_->removeCollisionObject(proxy.object.get());
    else
        world_->removeRigidBody(proxy.body());
    proxy.inWorld = false;
}

void PhysicsImpl::readd(ObjectRecord& record) {
    auto again = [&](Proxy& p) {
        if (!p.inWorld) return;
        // The overlap filter reads the layer from this index, so it must be current before the
        // object is added again.
        p.object->setUserIndex2(record.layer);
        // Removing and adding discards Bullet's cached pairs, so the filter is asked afresh.
        // pairs_ is not touched: a contact that is now forbidden is missing from the next gather
        // and ends with an Exit, while one still allowed goes on as Stay.
        removeFromWorld(p);
        addToWorld(p, p.group, p.mask);
        // Adding a rigid body can hand it the world's gravity, so a body that does not use gravity
        // is set back to zero.
        if (!p.trigger && record.dynamic() && !record.body->useGravity()) p.body()->setGravity(btVector3(0, 0, 0));
    };
    if (record.solid) again(*record.solid);
    for (auto& t : record.triggers) again(*t);
}

Collider* PhysicsImpl::ColliderOf(const btCollisionObject& object, int childIndex) const {
    Proxy* p = Resolve(handleOf(&object));
    if (!p) return nullptr;
    if (p->trigger) return p->trigger;
    const auto& list = p->owner->solidColliders;
    if (list.empty()) return nullptr;
    // solidColliders runs parallel to the compound's children, so child 2 is list[2]. The compound
    // test matters because for a lone mesh the index can be a triangle number; there the single
    // entry is the answer.
    if (object.getCollisionShape()->isCompound() && childIndex >= 0 && childIndex < int(list.size()))
        return list[size_t(childIndex)];
    return list.front();
}

// ---------------------------------------------------------------------------------------------
// Building

void PhysicsImpl::Ensure(ObjectRecord& record) {
    if (record.dirty) build(record);
}

void PhysicsImpl::BuildChanged() {
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i]->dirty) build(*records_[i]);
}

btTransform PhysicsImpl::objectPose(ObjectRecord& record) {
    // A body's pose is the simulated one (its offset is always the identity).
    if (record.solid && (record.solid->group == kDynamicGroup || record.solid->group == kKinematicGroup))
        return record.solid->object->getWorldTransform();
    // The transform is read here just once, for the first build. Later rebuilds use the last pose
    // exchanged with the transform, so a move made in between is still seen as a difference by
    // syncIn and goes through teleport.
    if (!record.written) {
        Transform& t = record.object->transform();
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        if (!Finite(p) || !usableRotation(q)) {
            Debug::LogError("Physics refused the non-finite pose of '" + record.object->name + "'; it starts at the origin");
            p = Vector3::zero();
            q = Quaternion::identity();
        }
        record.writtenPosition = p;
        record.writtenRotation = q;
        record.written = true;
    }
    return poseFrom(record.writtenPosition, record.writtenRotation);
}

void PhysicsImpl::build(ObjectRecord& record) {
    // Cleared even for a dead record, so that BuildChanged does not come back to it each time.
    record.dirty = false;
    if (record.dead) return;
    record.layer = std::clamp(record.object->layer, 0, 31);
    // Solids are built before triggers, because triggers on a body are placed at the pose of the
    // finished solid.
    btTransform pose = objectPose(record);
    buildSolid(record, pose);
    buildTriggers(record, record.solid && record.body ? record.solid->object->getWorldTransform() : pose);
}

void PhysicsImpl::buildSolid(ObjectRecord& record, const btTransform& pose) {
    const bool hasBody = record.body != nullptr;
    const bool dynamic = record.dynamic();
    const Vector3 scale = record.object->transform().lossyScale();

    std::vector<std::unique_ptr<Shape>> shapes;
    std::vector<Collider*> colliders;
    for (Collider* c : record.colliders) {
        if (c->isTrigger()) continue;
        if (dynamic && c->concave()) {
            Debug::LogWarning("A triangle mesh or heightfield cannot move on the dynamic body of '" +
                              record.object->name + "'; it is left out");
            continue;
        }
        auto shape = c->BuildShape(scale);
        // A collider with no usable shape is skipped in both lists, which keeps shapes and
        // colliders index for index.
        if (!shape || !shape->shape) continue;
        shapes.push_back(std::move(shape));
        colliders.push_back(c);
    }
    // Nothing solid and no body means no proxy at all. With a body the proxy stays, on
    // emptyShape_, so the object can still fall and be moved.
    if (shapes.empty() && !hasBody) {
        freeProxy(record.solid);
        record.solidShapes.clear();
        record.compound.reset();
        record.solidColliders.clear();
        return;
    }

    btCollisionShape* shape = &emptyShape_;
    btTransform offset = btTransform::getIdentity();
    bool ignoreRotation = false;
    std::unique_ptr<btCompoundShape> compound;
    // A body's Bullet pose must equal the object's pose, so its proxy offset has to be the
    // identity. A lone shape offset by (0, 1, 0) is therefore used directly on a static object,
    // but wrapped in a compound of one child on a body.
    if (shapes.size() == 1 && (!hasBody || isIdentity(shapes[0]->offset))) {
        shape = shapes[0]->shape.get();
        offset = shapes[0]->offset;
        ignoreRotation = shapes[0]->ignoreRotation && !hasBody;
    } else if (!shapes.empty()) {
        compound = std::make_unique<btCompoundShape>(false, int(shapes.size()));
        for (auto& s : shapes) compound->addChildShape(s->offset, s->shape.get());
        shape = compound.get();
    }

    // The proxy is reused so that its handle survives the rebuild and running contacts go on as
    // Stay instead of Enter. It leaves the world before the swap, since Bullet's cached contacts
    // belong to the old shape.
    if (record.solid) {
        removeFromWorld(*record.solid);
        record.solid->body()->setCollisionShape(shape);
    } else {
        record.solid = newProxy(record);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        auto body = std::make_unique<btRigidBody>(info);
        // The handle leads from a contact to the proxy, and the user pointer to the record; the
        // filter also compares that pointer to keep one object's parts apart.
        body->setUserIndex(int(record.solid->handle));
        body->setUserPointer(&record);
        record.solid->object = std::move(body);
        // Both ends of the interpolation start at the same pose, so a new body does not slide in
        // from somewhere else.
        record.previous = record.current = pose;
    }
    record.solid->object->setUserIndex2(record.layer);
    record.solid->offset = offset;
    record.solid->ignoreRotation = ignoreRotation;
    // The old shapes go only now that the body no longer points at them.
    record.solidShapes = std::move(shapes);
    record.compound = std::move(compound);
    record.solidColliders = std::move(colliders);

    configureSolid(record);
    placeProxy(*record.solid, pose);
    // Bullet derives a kinematic body's velocity from the gap between this transform and the world
    // transform. Making them equal keeps a rebuild from looking like a sudden motion.
    record.solid->body()->setInterpolationWorldTransform(record.solid->object->getWorldTransform());
    // Refreshing all bounds each step is turned off, so a static object would keep the bounds from
    // before it was placed.
    if (!hasBody) world_->updateSingleAabb(record.solid->object.get());
}

// Sets surface values, mass, flags and activation for one of three kinds, static, kinematic or
// dynamic, and puts the solid back in the world. The proxy must be out of the world on entry, as
// each branch adds it.
void PhysicsImpl::configureSolid(ObjectRecord& record) {
    btRigidBody* rb = record.solid->body();
    if (!record.solidColliders.empty()) {
        rb->setFriction(record.solidColliders.front()->friction());
        rb->setRestitution(record.solidColliders.front()->bounciness());
    }
    // Read now, because addToWorld overwrites the group below.
    const bool wasKinematic = record.solid->group == kKinematicGroup;
    // A body without solid colliders moves but meets nothing.
    const bool touches = rb->getCollisionShape() != &emptyShape_;
    // Both kind flags are cleared first, so that a body changing from kinematic to dynamic does
    // not keep the old one.
    int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (!record.body) {
        rb->setMassProps(0, btVector3(0, 0, 0));
        rb->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        addToWorld(*record.solid, kStaticGroup, kStaticMask);
    } else if (record.body->isKinematic()) {
        rb->setMassProps(0, btVector3(0, 0, 0));
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body must not fall asleep, or a later move would go unnoticed by what it
        // touches.
        rb->forceActivationState(DISABLE_DEACTIVATION);
        addToWorld(*record.solid, kKinematicGroup, touches ? kKinematicMask : 0);
    } else {
        rb->setCollisionFlags(flags);
        ApplyBodySettings(record);
        if (wasKinematic) {
            // Released from kinematic control, it starts at rest where it is.
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        }
        rb->forceActivationState(ACTIVE_TAG);
        // The sleep timer restarts, so a rebuilt body has the full time to settle on its new
        // shape.
        rb->setDeactivationTime(0);
        addToWorld(*record.solid, kDynamicGroup, touches ? kDynamicMask : 0);
        if (!record.body->useGravity()) rb->setGravity(btVector3(0, 0, 0));
    }
}

// Also usable on its own when a body's values change; it does nothing until the solid exists, and
// nothing for static or kinematic objects.
void PhysicsImpl::ApplyBodySettings(ObjectRecord& record) {
    if (!record.solid || !record.dynamic()) return;
    btRigidBody* rb = record.solid->body();
    const Rigidbody& b = *record.body;
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = rb->getCollisionShape();
    // The empty shape has no volume to compute inertia from, and Bullet treats zero inertia as not
    // rotatable. A mass of 10 kg gets 1 kg m² on each axis.
    if (shape == &emptyShape_) {
        btScalar i = btScalar(0.1) * b.mass();  // a solid ball of 0.5 m radius
        inertia.setValue(i, i, i);
    } else {
        shape->calculateLocalInertia(b.mass(), inertia);
    }
    rb->setMassProps(b.mass(), inertia);
    rb->updateInertiaTensor();
    // A drag of 0.5 becomes 1 - e^-0.5, about 0.39, so about 61 % of the speed is left after a
    // second whatever the step length. A drag of 0 gives no damping.
    rb->setDamping(dampingFor(b.drag()), dampingFor(b.angularDrag()));
    if (b.useGravity()) {
        // The flag decides whether Bullet applies the world's gravity to the body when it is
        // added; the value set beside it is what acts until then.
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(ToBt(gravity_));
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsImpl::buildTriggers(ObjectRecord& record, const btTransform& pose) {
    const bool moving = record.body != nullptr;
    std::erase_if(record.triggers, [&](std::unique_ptr<Proxy>& p) {
        // Drops proxies whose collider has turned solid or left the object; the loop below then
        // only creates or updates.
        bool keep = p->trigger->isTrigger() && std::find(record.colliders.begin(), record.colliders.end(), p->trigger) != record.colliders.end();
        if (!keep) freeProxy(p);
        return !keep;
    });
    const Vector3 scale = record.object->transform().lossyScale();
    for (Collider* c : record.colliders) {
        if (!c->isTrigger()) continue;
        // Each trigger has its own proxy, never a shared compound, so contacts and rays can name
        // the exact collider. An existing one is reused, which keeps its handle and lets overlaps
        // go on as Stay.
        auto found = std::find_if(record.triggers.begin(), record.triggers.end(),
                                  [&](const std::unique_ptr<Proxy>& p) { return p->trigger == c; });
        auto shape = c->BuildShape(scale);
        if (!shape || !shape->shape) {
            if (found != record.triggers.end()) {
                freeProxy(*found);
                record.triggers.erase(found);
            }
            continue;
        }
        Proxy* p;
        if (found == record.triggers.end()) {
            record.triggers.push_back(newProxy(record));
            p = record.triggers.back().get();
            p->trigger = c;
            p->object = std::make_unique<btCollisionObject>();
            p->object->setUserIndex(int(p->handle));
            p->object->setUserPointer(&record);
        } else {
            p = found->get();
            // Taken out before its shape changes, so no cached pair refers to the old one.
            removeFromWorld(*p);
        }
        p->object->setCollisionShape(shape->shape.get());
        p->offset = shape->offset;
        p->ignoreRotation = shape->ignoreRotation;
        // This assignment destroys the previous shape, so it has to follow setCollisionShape,
        // which moved the object off it.
        p->triggerShape = std::move(shape);
        p->object->setUserIndex2(record.layer);
        p->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                     (moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
        // A zone that does not move sleeps: it is tested only against awake bodies.
        p->object->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        placeProxy(*p, pose);
        addToWorld(*p, moving ? kMovingTriggerGroup : kStaticTriggerGroup, moving ? kMovingTriggerMask : kStaticTriggerMask);
        // A sleeping object's bounds are not refreshed by the step, so they are set here after
        // placing.
        world_->updateSingleAabb(p->object.get());
    }
}

void PhysicsImpl::placeProxy(Proxy& proxy, const btTransform& objectPose) {
    // Terrain takes only the object's position. An offset of (2, 3, 2) under an object at (10, 1,
    // 0) puts the shape's centre at (12, 4, 2), however the object is turned.
    if (proxy.ignoreRotation)
        proxy.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), objectPose.getOrigin()) * proxy.offset);
    else
        proxy.object->setWorldTransform(objectPose * proxy.offset);
}

// ---------------------------------------------------------------------------------------------
// Stepping

void PhysicsImpl::teleport(ObjectRecord& record, const btTransform& pose) {
    if (record.solid) {
        btRigidBody* rb = record.solid->body();
        if (record.dynamic()) {
            rb->setCenterOfMassTransform(pose);
            // Woken, so that a body asleep on the ground falls when it is placed in the air.
            rb->activate(true);
        } else if (record.kinematic()) {
            rb->setWorldTransform(pose);
            rb->setInterpolationWorldTransform(pose);  // a jump, not a motion: it gives no velocity
        } else {
            placeProxy(*record.solid, pose);
            if (record.solid->inWorld) world_->updateSingleAabb(rb);
        }
    }
    // With both ends equal, interpolation does not sweep the body across the gap.
    record.previous = record.current = pose;
    record.interpolationSettled = true;
    for (auto& t : record.triggers) {
        placeProxy(*t, pose);
        // Static triggers sleep and need their bounds updated here; those on a body stay active,
        // so the step refreshes them.
        if (t->inWorld && !record.body) world_->updateSingleAabb(t->object.get());
    }
}

void PhysicsImpl::syncIn(ObjectRecord& record) {
    if (record.dead) return;
    GameObject& object = *record.object;
    if (!object.alive()) {
        retire(record);  // destroyed this frame: out of the simulation before it ends
        return;
    }
    int layer = std::clamp(object.layer, 0, 31);
    // Layers are plain fields with no change signal, so each step compares. Values outside 0..31
    // count as the nearest end: -1 acts as layer 0.
    if (layer != record.layer) {
        record.layer = layer;
        readd(record);
    }

    Transform& t = object.transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    // Any difference from the last exchanged pose means that other code moved the object. The
    // exact comparison works because the stored values were read back from the same transform.
    if (p != record.writtenPosition || q != record.writtenRotation) {
        if (!Finite(p) || !usableRotation(q)) {
            Debug::LogError("Physics refused the non-finite pose set on '" + object.name + "'; it stays where it was");
            // The bad pose is replaced in the transform too, otherwise the same error would be
            // logged every step.
            t.SetPositionAndRotation(record.writtenPosition, record.writtenRotation);
        } else {
            teleport(record, poseFrom(p, q));
        }
        record.writtenPosition = t.position();
        record.writtenRotation = t.rotation();
    }
    // A requested move is applied after transform edits, so it wins when both happen before one
    // step. Without a solid it stays pending.
    if (record.hasMove && record.solid) {
        record.hasMove = false;
        if (record.kinematic()) {
            // The interpolation transform is left at the old pose on purpose: the gap gives Bullet
            // the velocity with which this body pushes others. teleport closes that gap and so
            // would not push.
            record.solid->body()->setWorldTransform(record.move);  // moved, so it pushes
            WriteTransform(record, record.move);
        } else {
            teleport(record, record.move);
            WriteTransform(record, record.move);
        }
    }
    if (!record.body || !record.solid) return;
    // The pose at the end of the last step becomes the start of the next interpolation span.
    if (record.dynamic()) record.previous = record.current;
    if (!record.triggers.empty()) {
        const btTransform& pose = record.solid->object->getWorldTransform();
        // Triggers are separate Bullet objects and do not follow the body by themselves. They are
        // placed before the step, at the pose the body has then.
        for (auto& trigger : record.triggers) placeProxy(*trigger, pose);
    }
}

void PhysicsImpl::WriteTransform(ObjectRecord& record, const btTransform& pose) {
    // Everything that physics writes to a transform goes through here. If the read-back were
    // missing, rounding inside the transform would look like an outside move and syncIn would
    // teleport the body.
    Transform& t = record.object->transform();
    t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    // Read back: what the transform reports is what the next step compares with.
    record.writtenPosition = t.position();
    record.writtenRotation = t.rotation();
}

void PhysicsImpl::Step(double seconds) {
    // Builds come first because they fill in the written pose that syncIn compares with; then
    // transforms flow in, the world steps, poses flow out, and contacts are reported.
    BuildChanged();
    for (size_t i = 0; i < records_.size(); ++i) syncIn(*records_[i]);

    // Zero substeps makes Bullet run one step of exactly this length instead of keeping its own
    // time accumulator; the engine's fixed step already divides the time.
    world_->stepSimulation(btScalar(seconds), 0, btScalar(seconds));
    ++steps_;

    for (size_t i = 0; i < records_.size(); ++i) {
        ObjectRecord& r = *records_[i];
        // Kinematic and static objects are skipped: their poses come from the transform and are
        // not changed by the step.
        if (r.dead || !r.solid || !r.dynamic()) continue;
        btRigidBody* rb = r.solid->body();
        bool awake = rb->isActive();
        // The step that puts a body to sleep still moved it.
        if (!awake && !r.awake) continue;
        r.awake = awake;
        r.current = rb->getWorldTransform();
        // Without interpolation the transform gets the final pose now. Otherwise it is only marked
        // unsettled here; Interpolate writes it later.
        if (r.body->interpolation() == RigidbodyInterpolation::None)
            WriteTransform(r, r.current);
        else
            r.interpolationSettled = false;
    }

    // Contacts are handled after the loop over the records, because callbacks may add or remove
    // records and so reorder the list.
    gatherContacts();
    deliverContacts();
}

// Shows bodies between their last two steps. With alpha 0.25, x going from 2 to 6 is shown at 3.
// The simulated pose in Bullet is not changed, and since WriteTransform records what it wrote, the
// next syncIn does not take it for a move.
void PhysicsImpl::Interpolate(double alpha) {
    for (size_t i = 0; i < records_.size(); ++i) {
        ObjectRecord& r = *records_[i];
        if (r.dead || !r.solid || !r.dynamic() || r.interpolationSettled) continue;
        if (r.body->interpolation() != RigidbodyInterpolation::Interpolate) continue;
        btTransform pose;
        btScalar a = btScalar(alpha);
        pose.setOrigin(r.previous.getOrigin().lerp(r.current.getOrigin(), a));
        pose.setRotation(r.previous.getRotation().slerp(r.current.getRotation(), a));
        WriteTransform(r, pose);
        // Once both ends agree, the final pose has been written and a resting body costs nothing
        // until it moves again.
        if (r.previous == r.current) r.interpolationSettled = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Contacts

void PhysicsImpl::gatherContacts() {
    scratchPairs_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        // Bullet keeps a manifold while bounds overlap, even when the shapes do not touch.
        if (m->getNumContacts() == 0) continue;
        uint32_t a = handleOf(m->getBody0());
        uint32_t b = handleOf(m->getBody1());
        // The smaller handle goes into the upper half, so handles 9 and 4 give the same key as 4
        // and 9.
        if (a > b) std::swap(a, b);
        scratchPairs_.push_back((uint64_t(a) << 32) | b);
    }
    std::sort(scratchPairs_.begin(), scratchPairs_.end());
    // Two objects can have several manifolds, for example one per compound child; they count as
    // one contact.
    scratchPairs_.erase(std::unique(scratchPairs_.begin(), scratchPairs_.end()), scratchPairs_.end());

    events_.clear();
    auto before = pairs_.begin();
    auto now = scratchPairs_.begin();
    // Merges two sorted lists in one pass. With A, B before and B, C now, A is only in the old
    // list and exits, B is in both and stays, C is only in the new one and enters.
    while (before != pairs_.end() || now != scratchPairs_.end()) {
        if (now == scratchPairs_.end() || (before != pairs_.end() && *before < *now)) {
            events_.push_back({*before++, kExit});
        } else if (before == pairs_.end() || *now < *before) {
            events_.push_back({*now++, kEnter});
        } else {
            events_.push_back({*now, kStay});
            ++before;
            ++now;
        }
    }
    // Done before any callback runs, because freeProxy removes pairs from pairs_ and must act on
    // the current set. The old list's memory serves the next step.
    pairs_.swap(scratchPairs_);
}

void PhysicsImpl::deliverContacts() {
    if (events_.empty()) return;
    // Callbacks may end contacts, destroy objects or add colliders: each call re-checks both sides.
    for (int kind : {kExit, kEnter, kStay})
        for (size_t i = 0; i < events_.size(); ++i) {
            // Exits of all pairs go out first, then enters, then stays, so an object passing from
            // one zone to the next hears the leave before the arrival.
            if (events_[i].kind != kind) continue;
            uint32_t a = uint32_t(events_[i].pair >> 32);
            uint32_t b = uint32_t(events_[i].pair);
            // Each side is told separately. The first call may have destroyed either object, which
            // is why handles are passed and not pointers.
            deliver(kind, a, b);
            deliver(kind, b, a);
        }
}

void PhysicsImpl::deliver(int kind, uint32_t self, uint32_t other) {
    Proxy* me = Resolve(self);
    Proxy* them = Resolve(other);
    if (!me || !them) return;
    // One trigger is enough to make the contact an overlap for both sides. It is worked out once,
    // since the proxies may be gone after the first callback.
    const bool trigger = me->trigger || them->trigger;
    GameObject& mine = *me->owner->object;
    GameObject& theirs = *them->owner->object;
    const auto& components = mine.components();
    // Runs by index and reads the size each time, because a callback may add components and move
    // the list's storage.
    for (size_t i = 0; i < components.size(); ++i) {
        // The handles are tested before the object references, which may no longer be valid once
        // the proxies are gone. A callback that ends the contact thus silences the remaining
        // components.
        if (!Resolve(self) || !Resolve(other)) return;
        if (!mine.alive() || !theirs.alive() || !mine.activeInHierarchy() || !theirs.activeInHierarchy()) return;
        Component& c = *components[i];
        if (!c.alive()) continue;
        if (trigger) {
            switch (kind) {
                case kEnter: guarded(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(theirs); }); break;
                case kStay: guarded(c, "OnTriggerStay", [&] { c.OnTriggerStay(theirs); }); break;
                default: guarded(c, "OnTriggerExit", [&] { c.OnTriggerExit(theirs); }); break;
            }
        } else {
            switch (kind) {
                case kEnter: guarded(c, "OnCollisionEnter", [&] { c.OnCollisionEnter(theirs); }); break;
                case kStay: guarded(c, "OnCollisionStay", [&] { c.OnCollisionStay(theirs); }); break;
                default: guarded(c, "OnCollisionExit", [&] { c.OnCollisionExit(theirs); }); break;
            }
        }
    }
}

}  // namespace physics_detail
}  // namespace engine
