// Rigidbody: its settings, forces and pose, applied to its Bullet body.
#include "engine/physics/rigidbody.h"

#include <cstdio>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/time.h"

namespace engine {

using namespace physics_detail;

namespace {

// The Bullet body of a registered Rigidbody, built first if its object changed.
btRigidBody* bodyOf(ObjectRecord* record) {
    // Null while the component is not registered. Ensure may rebuild the body, so callers ask
    // again each time and do not keep the pointer across calls.
    if (!record) return nullptr;
    record->world->Ensure(*record);
    return record->solid ? record->solid->body() : nullptr;
}

std::string describe(const Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
    return text;
}

}  // namespace

Rigidbody::~Rigidbody() {
    // Does nothing for a component that is not registered with a world.
    if (record_) record_->world->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    // Registration comes first: the setters below need a record to reach Bullet.
    PhysicsWorld::Current().impl().AddBody(*this);
    if (pendingVelocity_ != Vector3::zero() || pendingAngularVelocity_ != Vector3::zero()) {
        // Copied and cleared before the setters run, because they write the pending values again
        // if there is still no body; clearing afterwards would lose them. On a kinematic body the
        // setters ignore the values, which are then dropped.
        Vector3 v = pendingVelocity_, w = pendingAngularVelocity_;
        pendingVelocity_ = pendingAngularVelocity_ = Vector3::zero();
        SetVelocity(v);
        SetAngularVelocity(w);
    }
}

void Rigidbody::OnDisable() {
    if (record_) record_->world->RemoveBody(*this);
}

bool Rigidbody::refuse(const char* what, const Vector3& value) const {
    if (Finite(value)) return false;
    Debug::LogError("Rigidbody of '" + gameObject().name + "': " + what + " refused the non-finite value " + describe(value));
    return true;
}

bool Rigidbody::refuse(const char* what, float value) const {
    if (Finite(value)) return false;
    Debug::LogError("Rigidbody of '" + gameObject().name + "': " + what + " refused the non-finite value " + std::to_string(value));
    return true;
}

void Rigidbody::SetMass(float kilograms) {
    if (refuse("SetMass", kilograms)) return;
    // Tested after the finite check, since NaN would pass this comparison.
    if (kilograms <= 0) {
        Debug::LogError("Rigidbody of '" + gameObject().name + "': SetMass refused " + std::to_string(kilograms) + " kg (mass must be above zero)");
        return;
    }
    // Kept even without a body. The bodyOf call below both tests for a body and brings it up to
    // date before the settings are applied.
    mass_ = kilograms;
    if (bodyOf(record_)) record_->world->ApplyBodySettings(*record_);
}

void Rigidbody::SetDrag(float perSecond) {
    if (refuse("SetDrag", perSecond)) return;
    // A negative drag is taken as zero, not refused.
    drag_ = std::max(0.0f, perSecond);
    if (bodyOf(record_)) record_->world->ApplyBodySettings(*record_);
}

void Rigidbody::SetAngularDrag(float perSecond) {
    if (refuse("SetAngularDrag", perSecond)) return;
    angularDrag_ = std::max(0.0f, perSecond);
    if (bodyOf(record_)) record_->world->ApplyBodySettings(*record_);
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the current mode again must not cause a rebuild.
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    // An unregistered component just keeps the flag.
    if (!record_) return;
    // Rebuilt in place: its contacts go on (a truck made kinematic in a zone does not re-enter it).
    record_->world->MarkDirty(*record_);
    record_->world->Ensure(*record_);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (btRigidBody* rb = bodyOf(record_)) {
        record_->world->ApplyBodySettings(*record_);
        // A sleeping body would otherwise stay where it hangs after gravity is switched on.
        rb->activate(true);
    }
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation mode) {
    if (mode == interpolation_) return;
    interpolation_ = mode;
    if (record_) {
        // Start from where the body is, so the switch shows no jump back.
        record_->previous = record_->current;
        record_->interpolationSettled = false;
    }
}

Vector3 Rigidbody::velocity() const {
    // Asking for the velocity may build the body. Without one, the pending value is returned, so a
    // velocity set before enabling can be read back.
    if (btRigidBody* rb = bodyOf(record_)) return FromBt(rb->getLinearVelocity());
    return pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& metresPerSecond) {
    if (refuse("SetVelocity", metresPerSecond)) return;
    btRigidBody* rb = bodyOf(record_);
    if (!rb) {
        // Held until OnEnable; a later call replaces it.
        pendingVelocity_ = metresPerSecond;
        return;
    }
    // A kinematic body's velocity comes from its moves, so a given one is ignored without an
    // error.
    if (kinematic_) return;
    rb->setLinearVelocity(ToBt(metresPerSecond));
    // Bullet does not move a sleeping body, whatever its velocity.
    rb->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    if (btRigidBody* rb = bodyOf(record_)) return FromBt(rb->getAngularVelocity());
    return pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& radiansPerSecond) {
    if (refuse("SetAngularVelocity", radiansPerSecond)) return;
    btRigidBody* rb = bodyOf(record_);
    // Same path as SetVelocity: pending without a body, ignored when kinematic, otherwise applied
    // and the body woken.
    if (!rb) {
        pendingAngularVelocity_ = radiansPerSecond;
        return;
    }
    if (kinematic_) return;
    rb->setAngularVelocity(ToBt(radiansPerSecond));
    rb->activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (refuse("AddForce", force)) return;
    btRigidBody* rb = bodyOf(record_);
    // Unlike a velocity, a force given without a body is not kept for later.
    if (!rb || kinematic_) return;
    btVector3 f = ToBt(force);
    // The modes that ignore mass multiply by it here, because Bullet divides by it again. An
    // acceleration of 2 on 1500 kg is applied as 3000 N; a velocity change of 3 becomes an impulse
    // of 4500 and comes out as 3 m/s. Forces add up until the step, impulses change the velocity
    // at once.
    switch (mode) {
        case ForceMode::Force: rb->applyCentralForce(f); break;
        case ForceMode::Acceleration: rb->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: rb->applyCentralImpulse(f * mass_); break;
    }
    rb->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (refuse("AddForceAtPosition", force) || refuse("AddForceAtPosition", worldPoint)) return;
    btRigidBody* rb = bodyOf(record_);
    if (!rb || kinematic_) return;
    btVector3 f = ToBt(force);
    // Bullet expects the offset from the centre of mass in world axes, not the world point. For a
    // body at (10, 0, 0) and a point at (10, 0, 2) the arm is (0, 0, 2), and 100 N along +x gives
    // a torque of 200 about y.
    btVector3 arm = ToBt(worldPoint) - rb->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: rb->applyForce(f, arm); break;
        // The mass cancels for the push only; the turning part is still divided by the body's
        // inertia.
        case ForceMode::Acceleration: rb->applyForce(f * mass_, arm); break;
        case ForceMode::Impulse: rb->applyImpulse(f, arm); break;
        case ForceMode::VelocityChange: rb->applyImpulse(f * mass_, arm); break;
    }
    rb->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (refuse("AddTorque", torque)) return;
    btRigidBody* rb = bodyOf(record_);
    if (!rb || kinematic_) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        // Passes through the inertia, so the same torque turns a larger body more slowly.
        case ForceMode::Force: rb->applyTorque(t); break;
        case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
        // These two ignore the body's inertia: they change its turn rate directly.
        case ForceMode::Acceleration: rb->setAngularVelocity(rb->getAngularVelocity() + t * Time::fixedDeltaTime); break;
        // Added as given, while Acceleration is first multiplied by the fixed step: 2 rad/s² at a
        // 0.02 s step adds 0.04 rad/s. Both act at once and are not gathered until the step.
        case ForceMode::VelocityChange: rb->setAngularVelocity(rb->getAngularVelocity() + t); break;
    }
    rb->activate(true);
}

Vector3 Rigidbody::position() const {
    if (btRigidBody* rb = bodyOf(record_)) return FromBt(rb->getWorldTransform().getOrigin());
    // Without a body the transform is the only pose there is. The cast is needed because
    // transform() is not const.
    return const_cast<Rigidbody*>(this)->transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (btRigidBody* rb = bodyOf(record_)) return FromBt(rb->getWorldTransform().getRotation());
    return const_cast<Rigidbody*>(this)->transform().rotation();
}

void Rigidbody::MovePosition(const Vector3& target) {
    if (refuse("MovePosition", target)) return;
    btRigidBody* rb = bodyOf(record_);
    if (!rb) {
        // With no body there is no step to wait for, so the transform is set at once.
        transform().SetPosition(target);
        return;
    }
    // The first move starts from the present pose, so moving only the position keeps the rotation.
    // Later calls change their own part of the same target, so MovePosition and MoveRotation
    // combine in either order.
    if (!record_->hasMove) record_->move = rb->getWorldTransform();
    record_->move.setOrigin(ToBt(target));
    record_->hasMove = true;
}

void Rigidbody::MoveRotation(const Quaternion& target) {
    // The squared length must exceed 1e-12, a length of about 1e-6, because a zero quaternion
    // cannot be normalized below.
    bool finite = Finite(target) && target.x * target.x + target.y * target.y + target.z * target.z + target.w * target.w > 1e-12f;
    if (!finite) {
        Debug::LogError("Rigidbody of '" + gameObject().name + "': MoveRotation refused a non-finite or zero rotation");
        return;
    }
    btRigidBody* rb = bodyOf(record_);
    if (!rb) {
        transform().SetRotation(target);
        return;
    }
    if (!record_->hasMove) record_->move = rb->getWorldTransform();
    // A rotation need not arrive with unit length: (0, 0, 0, 2) is accepted and becomes (0, 0, 0,
    // 1).
    record_->move.setRotation(ToBt(target).normalized());
    record_->hasMove = true;
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* rb = bodyOf(record_);
    // A body that is only waiting to be put to sleep still counts as awake.
    return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    btRigidBody* rb = bodyOf(record_);
    if (!rb || kinematic_) return;
    // Cleared so that the body does not resume its old motion when it wakes.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet ignores this for a body whose deactivation is disabled, which then stays awake,
    // though stopped.
    rb->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // The true makes Bullet wake kinematic bodies as well, and the time counted towards sleep
    // starts again.
    if (btRigidBody* rb = bodyOf(record_)) rb->activate(true);
}

}  // namespace engine
