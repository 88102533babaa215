// The physics world: Bullet stepped with the engine's fixed 1/60 s steps; contacts delivered after each step.
#pragma once

#include <cstdint>
#include <memory>


namespace engine {

namespace physics_detail {
class PhysicsImpl;
}

// One per engine, made on first use by a Rigidbody, a Collider or a Physics query; the engine's
// fixed-step hooks own it, so it is freed with the engine, after the engine's objects.
//
// Stepping. The engine calls FixedStep once per fixed step (Time::fixedDeltaTime, 1/60 s of game
// time), after FixedUpdate, and AfterFixedSteps once a frame after its steps. It runs at most 8 steps in a frame and keeps at most one step of
// unsimulated time, and game time itself advances at most 1/3 s per frame: on a long frame (a
// stall, a debugger) physics falls behind game time instead of spiralling into ever longer
// frames, so bodies move slower for that frame and never jump. A time scale of 0 stops physics.
//
// One step: colliders and bodies added or changed since the last step are built; an object whose
// transform was moved by the game since physics last wrote it is teleported there (kinematic bodies
// follow their transform or MovePosition); Bullet advances 1/60 s; dynamic bodies write their pose
// to their transforms (interpolated ones once a frame in AfterFixedSteps, between the last two
// steps' poses); then contacts are delivered.
//
// Contacts. A pair of colliders starts touching (Enter), keeps touching in later steps (Stay, once
// per step) and stops (Exit) when the shapes move apart. Trigger pairs (either side a trigger) call
// OnTriggerEnter/Stay/Exit, solid pairs OnCollisionEnter/Stay/Exit, on every component of both
// objects (disabled components too, so a component can enable itself on contact), with the other
// object. Exits of the step come first, then enters, then stays. Solid pairs need a dynamic body on
// one side; trigger pairs need a Rigidbody (dynamic or kinematic) on one side. Triggers never test
// against colliders without a Rigidbody (static scenery and terrain): a trigger moving over a
// heightfield would otherwise cost milliseconds a step.
//
// A contact also ends when a collider of the pair is disabled or destroyed or its object is hidden
// or destroyed: such an end is silent on both sides (no Exit, as in the engine the game was made
// for: a player who boards the truck and is hidden does not "leave" the zone he stood in). From the
// Destroy call on, nothing more is delivered to or about the destroyed object, so an object destroyed
// inside its own Enter gets no Stay and no Exit. A collider enabled again while it overlaps gets a
// new Enter.
class PhysicsWorld final {
public:
    // The world of the running engine, made and handed to the engine on first use.
    static PhysicsWorld& Current();
    // The running engine's world if one was made, else null (never makes one).
    static PhysicsWorld* IfExists();

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One step of `seconds` of game time, then the contacts of the step.
    void FixedStep(double seconds);
    // Interpolated bodies show the pose `alpha` (0..1) of the way from the last step's start to its end.
    void AfterFixedSteps(double alpha);

    struct Stats {
        int64_t steps = 0;         // steps run since the world was made
        int collisionObjects = 0;  // Bullet objects: one per object's solid colliders, one per trigger
        int broadphasePairs = 0;   // pairs whose bounds overlap and whose groups may touch
        int touchingPairs = 0;     // pairs in contact after the last step
    };
    Stats stats() const;

    physics_detail::PhysicsImpl& impl() { return *impl_; }

private:
    std::unique_ptr<physics_detail::PhysicsImpl> impl_;
};

}  // namespace engine
