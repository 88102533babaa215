// TruckDriver: pure pursuit along the route, a speed that looks ahead for turns and downhill
// stretches, pedals held in duty cycles, and a short reverse when the truck stands stuck.
#include "app/autopilot/truck_driver.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace autopilot {

namespace {

constexpr float kRadToDeg = 57.2957795f;
// Metres along the route that the nearest-point search looks behind and ahead of the last
// place, and beyond which the truck counts as lost (moved by the game) and is looked for anywhere.
constexpr float kSearchBehind = 8.0f;
constexpr float kSearchAhead = 30.0f;
constexpr float kLostDistance = 12.0f;
// The pace at which the finish is crossed; it stops beyond it.
constexpr float kFinishSpeed = 4.0f;  // m/s
// Standing (below this speed) while asking to drive for this long means stuck.
constexpr float kStandingSpeed = 0.5f;  // m/s
constexpr float kStuckAfter = 2.0f;     // game seconds
// No metre of progress in this long while driving also means stuck (pushing on at a crawl).
constexpr float kNoProgressAfter = 10.0f;  // game seconds
constexpr float kReverseFor = 1.6f;        // game seconds of reversing to get free
// Metres between the points of the planned speed.
constexpr float kProfileSpacing = 2.0f;
// Off the road by more than this, it slows down to find its way back.
constexpr float kOffRoad = 3.0f;  // metres

engine::Vector3 ground(const engine::Vector3& v) {
    const float d = std::hypot(v.x, v.z);
    return d > 1e-4f ? engine::Vector3{v.x / d, 0, v.z / d} : engine::Vector3::forward();
}

// Holds a pedal on the steps whose running sum of `share` passes a whole number.
bool duty(float& carry, float share) {
    carry += std::clamp(share, 0.0f, 1.0f);
    if (carry < 1.0f) return false;
    carry -= 1.0f;
    return true;
}

}  // namespace

TruckDriver::Style TruckDriver::AnimalStyle() { return {}; }

TruckDriver::Style TruckDriver::CargoStyle() {
    Style s;
    s.lateralAccel = 2.2f;
    s.comfortDecel = 2.0f;
    s.cruiseShare = 0.8f;
    s.cruiseCap = 12.0f;  // about 43 km/h
    s.brakeDutyCap = 0.5f;
    s.downhillShare = 0.8f;
    return s;
}

void TruckDriver::SetRoute(RoutePath route, Style style) {
    *this = TruckDriver();
    route_ = std::move(route);
    style_ = style;
    buildSpeedProfile();
}

void TruckDriver::buildSpeedProfile() {
    // The fastest speed at each grid point that the road allows there (turns, downhill) and that
    // still lets the truck slow to every later point's limit at the comfortable deceleration:
    // a backward pass, so a step only reads its two neighbouring grid points.
    profile_.clear();
    if (route_.empty()) return;
    const int n = int(std::ceil(route_.length() / kProfileSpacing)) + 1;
    profile_.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const float at = std::min(float(i) * kProfileSpacing, route_.length());
        float limit = style_.cruiseCap;
        const float curvature = route_.CurvatureAt(at);
        if (curvature > 1e-4f) limit = std::min(limit, std::sqrt(style_.lateralAccel / curvature));
        const float grade = route_.GradeAt(at, 10.0f);
        if (grade < -0.06f) limit = std::min(limit, std::max(4.0f, 16.0f - 60.0f * (-grade - 0.06f)) * style_.downhillShare);
        profile_[size_t(i)] = limit;
    }
    profile_.back() = std::min(profile_.back(), kFinishSpeed);
    for (int i = n - 2; i >= 0; --i) {
        const float run = std::min(float(i + 1) * kProfileSpacing, route_.length()) - float(i) * kProfileSpacing;
        const float next = profile_[size_t(i) + 1];
        profile_[size_t(i)] = std::min(profile_[size_t(i)], std::sqrt(next * next + 2 * style_.comfortDecel * std::max(run, 0.0f)));
    }
}

float TruckDriver::speedTarget() const {
    if (finished_ || profile_.empty()) return 0;
    const float cruise = std::min(style_.cruiseShare * topSpeed_, style_.cruiseCap);
    const float at = std::clamp(along_, 0.0f, route_.length());
    const size_t i = std::min(size_t(at / kProfileSpacing), profile_.size() - 1);
    float target = std::min(cruise, profile_[i]);
    if (i + 1 < profile_.size()) {
        const float next = profile_[i + 1];
        const float run = std::max(float(i + 1) * kProfileSpacing - at, 0.0f);
        target = std::min(target, std::sqrt(next * next + 2 * style_.comfortDecel * run));
    }
    if (distance_ > kOffRoad) target = std::min(target, std::max(4.0f, 10.0f - distance_));
    return std::max(target, 0.0f);
}

float TruckDriver::pursuitAngle(const TruckView& view, const engine::Vector3& rear, float lookahead) const {
    const engine::Vector3 goal = route_.PointAt(along_ + lookahead);
    const engine::Vector3 nose = ground(view.forward);
    const engine::Vector3 right{nose.z, 0, -nose.x};
    const float dx = goal.x - rear.x, dz = goal.z - rear.z;
    const float lx = dx * right.x + dz * right.z;
    const float lz = dx * nose.x + dz * nose.z;
    const float reach = std::max(std::hypot(lx, lz), 1.0f);
    const float alpha = std::atan2(lx, lz);
    // The arc through the rear axle that meets the goal: curvature 2 sin(alpha) / reach.
    return std::atan(2.0f * view.wheelbase * std::sin(alpha) / reach) * kRadToDeg;
}

void TruckDriver::startRecovery(float desiredAngle) {
    recoverLeft_ = kReverseFor;
    // Backing up with the wheels turned away swings the nose towards where it wanted to go.
    recoverSteer_ = desiredAngle > 0 ? -1.0f : 1.0f;
    ++recoveries_;
    standing_ = 0;
    sinceProgress_ = 0;
}

DriverRequest TruckDriver::Step(const TruckView& view, float dt, bool controlsShown) {
    DriverRequest out;
    if (route_.empty()) return out;
    topSpeed_ = view.topSpeed;
    const engine::Vector3 nose = ground(view.forward);
    const engine::Vector3 rear = view.position + nose * view.rearAxle;

    RoutePath::Projection p = located_ ? route_.Project(rear, along_ - kSearchBehind, along_ + kSearchAhead) : route_.Project(rear);
    if (!located_ || p.distance > kLostDistance) {
        RoutePath::Projection anywhere = route_.Project(rear);
        if (!located_ || anywhere.distance < p.distance) p = anywhere;
        if (located_ && p.along < best_ - kSearchBehind) best_ = p.along;  // moved back by the game
    }
    located_ = true;
    along_ = p.along;
    offset_ = p.offset;
    distance_ = p.distance;
    finished_ = along_ >= route_.length() - 0.5f;

    const float speed = view.speed;
    const float lookahead = std::clamp(3.0f + 0.8f * std::fabs(speed), 7.0f, 22.0f);
    const float desired = std::clamp(pursuitAngle(view, rear, lookahead), -view.lock, view.lock);

    if (!controlsShown) {
        // Whatever the game is showing, it is not the driver's time: the watches start afresh.
        standing_ = 0;
        sinceProgress_ = 0;
        best_ = std::max(best_, along_);
        recoverLeft_ = 0;
    }

    if (recoverLeft_ > 0) {
        recoverLeft_ -= dt;
        out.brake = true;  // at a standstill the brake pedal reverses
        out.steer = recoverSteer_;
        out.left = recoverSteer_ < 0;
        out.right = recoverSteer_ > 0;
        target_ = 0;
        return out;
    }

    // Steering. The buttons only turn the wheels towards full lock or let them come back to the
    // centre, so they are held while the wheels are short of the wanted angle.
    out.steer = view.lock > 0 ? desired / view.lock : 0.0f;
    constexpr float kTolerance = 0.75f;  // degrees
    if (desired > view.steeringAngle + kTolerance || (desired > kTolerance && view.steeringAngle < desired))
        out.right = true;
    else if (desired < view.steeringAngle - kTolerance || (desired < -kTolerance && view.steeringAngle > desired))
        out.left = true;

    // Speed.
    target_ = speedTarget();
    if (finished_) {
        // Past the finish: stop, and never let the brake pedal turn into reversing.
        out.brake = speed > 1.0f;
        throttleCarry_ = brakeCarry_ = 0;
    } else if (speed < target_ - 0.3f) {
        out.accelerate = duty(throttleCarry_, std::max((target_ - speed) * 0.5f, 0.25f));
        brakeCarry_ = 0;
    } else if (speed > target_ + 0.7f && speed > 1.0f) {
        out.brake = duty(brakeCarry_, std::min(std::max((speed - target_) * 0.25f, 0.15f), style_.brakeDutyCap));
        throttleCarry_ = 0;
    } else {
        // Near the target: a light throttle holds the pace against drag and hills.
        out.accelerate = speed < target_ && duty(throttleCarry_, 0.3f);
    }

    if (controlsShown && !finished_) {
        const bool wantsToGo = target_ > 1.5f;
        standing_ = wantsToGo && std::fabs(speed) < kStandingSpeed ? standing_ + dt : 0.0f;
        if (along_ > best_ + 1.0f) {
            best_ = along_;
            sinceProgress_ = 0;
        } else {
            sinceProgress_ += dt;
        }
        if (standing_ > kStuckAfter || sinceProgress_ > kNoProgressAfter) startRecovery(desired);
    }
    return out;
}

}  // namespace autopilot
