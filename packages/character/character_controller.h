// CharacterController: a kinematic capsule moved by sweeps through the physics world, with slopes and steps.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics/physics.h"

namespace packages {

// Which sides of the capsule touched something during the last Move.
enum CollisionFlags : int {
    kCollidedNone = 0,
    kCollidedSides = 1 << 0,
    kCollidedAbove = 1 << 1,
    kCollidedBelow = 1 << 2,
};

// The object's position is the bottom of the capsule (the character's feet); the capsule stands
// upright above it. On Awake the controller puts a CapsuleCollider of its size on the object and a
// kinematic Rigidbody, so trigger zones see it enter and leave; it never moves by physics itself,
// only by Move, and it pushes nothing.
//
// Move sweeps the capsule along the motion and slides along what it meets, keeping `skinWidth`
// away from surfaces. Ground steeper than `slopeLimit` is treated as a wall: the capsule does not
// climb it, and slides down it when it stands on it. Standing on walkable ground, it follows the
// ground down steps and slopes of up to `stepOffset`; when something is in its way, the move lifts
// the capsule by up to `stepOffset`, moves it and sets it down again, so it climbs steps up to
// that height; a lift that would leave it higher on ground too steep is taken back. Open ground
// costs two sweeps a move, a step or a slope ahead four or five.
//
// Every value must be finite and in range: anything else is refused with one error line and the
// old value stays.
class CharacterController : public engine::Component {
public:
    // Metres; 0.35 by default.
    float radius() const { return radius_; }
    void SetRadius(float metres);
    // Metres, the whole capsule from feet to the top of the head, at least twice the radius; 1.8 by default.
    float height() const { return height_; }
    void SetHeight(float metres);
    // Metres of step the character walks up; 0.3 by default, at most the height minus a radius.
    float stepOffset() const { return stepOffset_; }
    void SetStepOffset(float metres);
    // Degrees from level, 0..90: the steepest ground the character walks on; 45 by default.
    float slopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees);
    // Metres kept between the capsule and any surface, above zero; 0.02 by default.
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float metres);
    // Layers whose colliders stop the character.
    int collisionMask = engine::Physics::kDefaultRaycastLayers;

    // Moves by `motion` metres (world space) and returns which sides touched something
    // (CollisionFlags). A non-finite motion is refused with one line and moves nothing.
    int Move(const engine::Vector3& motion);

    // Standing on walkable ground after the last Move.
    bool isGrounded() const { return grounded_; }
    // The last Move's flags.
    int collisionFlags() const { return flags_; }
    // Metres per second: the last Move's displacement over that frame's Time::deltaTime.
    engine::Vector3 velocity() const { return velocity_; }
    // The unit normal of the ground under the feet after the last Move (up when airborne).
    engine::Vector3 groundNormal() const { return groundNormal_; }

    void Awake() override;

private:
    bool refuse(const char* what, float value) const;
    void applyShape();
    bool cast(const engine::Vector3& feet, const engine::Vector3& direction, float distance, engine::RaycastHit& hit) const;
    bool walkable(const engine::Vector3& normal) const;
    bool groundBelowIsWalkable(const engine::Vector3& feet, const engine::RaycastHit& hit) const;
    engine::Vector3 slide(engine::Vector3 feet, engine::Vector3 motion, bool steepIsWall, int& flags) const;
    struct Landing {
        engine::Vector3 feet;
        bool grounded = false;
        engine::Vector3 normal = engine::Vector3::up();
    };
    Landing down(engine::Vector3 feet, float fall, float snap, int& flags) const;

    float radius_ = 0.35f;
    float height_ = 1.8f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float skinWidth_ = 0.02f;

    bool grounded_ = false;
    int flags_ = kCollidedNone;
    engine::Vector3 velocity_;
    engine::Vector3 groundNormal_ = engine::Vector3::up();
};

}  // namespace packages
