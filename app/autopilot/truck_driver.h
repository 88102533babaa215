// TruckDriver: decides, step by step, which driving controls to hold to follow a route.
#pragma once

#include <vector>

#include "app/autopilot/route_path.h"
#include "engine/math.h"

namespace autopilot {

// What the driver sees of its truck this step (a player sees as much on the screen).
struct TruckView {
    engine::Vector3 position;  // the truck's centre, world metres
    engine::Vector3 forward;   // the truck's nose direction (any length; only its ground part is used)
    float speed = 0;           // forward, metres per second, negative backwards
    float steeringAngle = 0;   // degrees the front wheels are turned now, positive right
    float lock = 30;           // degrees of full lock at this speed
    float topSpeed = 20;       // metres per second
    float wheelbase = 3.8f;    // metres between the axles
    float rearAxle = -1.8f;    // metres from the centre to the rear axle along the nose (negative behind)
};

// The controls to hold for the coming step. The buttons are what the touch buttons press; `steer`
// is the same turn for the steering wheel or the tilt (-1 full left .. 1 full right).
struct DriverRequest {
    bool accelerate = false;
    bool brake = false;  // also reverses once the truck stands
    bool left = false;
    bool right = false;
    float steer = 0;
    bool operator==(const DriverRequest&) const = default;
};

class TruckDriver {
public:
    // How hard it drives. Loads that are loose on the bed (cargo) want gentler corners and pedals.
    struct Style {
        float lateralAccel = 3.5f;  // m/s^2 allowed in a corner
        float comfortDecel = 3.0f;  // m/s^2 it plans its slowing down with
        float cruiseShare = 0.9f;   // of the truck's top speed on a straight
        float cruiseCap = 1e9f;     // m/s, whatever the truck could do
        float brakeDutyCap = 1.0f;  // share of steps the brake may be held while slowing
        float downhillShare = 1.0f; // of the downhill speed limit it keeps to
    };
    static Style AnimalStyle();
    static Style CargoStyle();

    void SetRoute(RoutePath route, Style style);
    const RoutePath& route() const { return route_; }

    // One fixed step of `dt` game seconds. `controlsShown` is false while the game hides the
    // driving controls (a cutscene, the loading of goods, a panel): nothing the driver holds takes
    // effect then, so neither the stuck watch nor the progress watch counts that time.
    DriverRequest Step(const TruckView& view, float dt, bool controlsShown);

    float progress() const { return along_; }  // metres along the route
    float offset() const { return offset_; }    // metres from the route's line, positive right
    float targetSpeed() const { return target_; }
    bool finished() const { return finished_; }  // past the route's end
    bool recovering() const { return recoverLeft_ > 0; }
    int recoveries() const { return recoveries_; }

private:
    void buildSpeedProfile();
    float speedTarget() const;
    // Degrees to turn the front wheels to reach the route `lookahead` metres on.
    float pursuitAngle(const TruckView& view, const engine::Vector3& rear, float lookahead) const;
    void startRecovery(float desiredAngle);

    RoutePath route_;
    Style style_;
    std::vector<float> profile_;  // m/s the truck may do at every 2 m of the route
    bool located_ = false;
    float along_ = 0;
    float offset_ = 0;
    float distance_ = 0;
    float target_ = 0;
    float topSpeed_ = 20;  // m/s, of the truck last seen
    bool finished_ = false;
    // Pedal duty: each step adds the wanted share, and the pedal is held on the steps that carry
    // the sum over 1, so a share of 0.3 holds it 3 steps in 10.
    float throttleCarry_ = 0;
    float brakeCarry_ = 0;
    // Stuck watch: seconds asking to drive while standing; progress watch: the best point reached
    // and the seconds since it last moved on.
    float standing_ = 0;
    float best_ = 0;
    float sinceProgress_ = 0;
    float recoverLeft_ = 0;  // seconds of reversing left
    float recoverSteer_ = 0;
    int recoveries_ = 0;
};

}  // namespace autopilot
