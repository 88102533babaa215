// The autopilot: each fixed step it looks at the current truck (or the walker) and the shown
// level's route, and holds the on-screen controls a player would hold. It never moves anything
// itself and never answers a panel: a control that is hidden simply takes no press.
#include "app/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/autopilot/route_path.h"
#include "app/autopilot/truck_driver.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "game/gameplay/game_manager.h"
#include "packages/character/third_person_character.h"
#include "packages/character/virtual_joystick.h"
#include "packages/vehicle/driving_controls.h"
#include "packages/vehicle/vehicle_controller.h"
#include "scenes/level_route.h"

namespace autopilot {

namespace {

// Steps between two searches of the scene for a route, truck or walker that is not there, so an
// idle autopilot in a scene without one costs nothing noticeable.
constexpr int kSearchEvery = 30;
// The walker aims this far ahead along the walk line; it has arrived this close to its end.
constexpr float kWalkLookahead = 1.5f;  // metres
constexpr float kArrived = 0.6f;        // metres on the ground
// The name of the boarding control the cargo levels show by the truck.
constexpr const char* kBoardingButton = "GetInButton";

struct Driving {
    bool engaged = false;
    engine::Ref<scenes::LevelRoute> route;     // the shown one, as last found
    engine::Ref<scenes::LevelRoute> followed;  // the one the driver's plan was made for
    int routeSearchIn = 0;
    engine::Ref<packages::VehicleController> truck;
    engine::Ref<packages::DrivingControls> controls;  // the truck's, remembered to let go of them
    TruckDriver driver;
    int searchIn = 0;
};

struct Walking {
    bool engaged = false;
    engine::Ref<scenes::LevelRoute> route;
    engine::Ref<scenes::LevelRoute> followed;
    int routeSearchIn = 0;
    int boardSearchIn = 0;
    engine::Ref<packages::ThirdPersonCharacter> walker;
    RoutePath path;
    float along = 0;
    bool arrived = false;
    engine::Ref<engine::Button> boarding;
    int searchIn = 0;
};

struct Pilot {
    uint64_t hook = 0;
    bool hooked = false;
    Driving drive;
    Walking walk;
};

Pilot gPilot;
// Counts resets: a hook left in an engine that outlived a reset belongs to an older generation and
// does nothing, so a reset never leaves two hooks driving at once.
uint64_t gGeneration = 0;
const bool kReset = engine::RegisterProcessReset("autopilot", [] {
    gPilot = Pilot();
    ++gGeneration;
});

void step(float dt);

void hook() {
    if (gPilot.hooked || !engine::Engine::Exists()) return;
    gPilot.hook = engine::Engine::Current().AddFixedStepHook("autopilot", [generation = gGeneration](double dt) {
        if (generation == gGeneration) step(float(dt));
    });
    gPilot.hooked = true;
}

void unhookWhenIdle() {
    if (!gPilot.hooked || gPilot.drive.engaged || gPilot.walk.engaged) return;
    if (engine::Engine::Exists()) engine::Engine::Current().RemoveFixedStepHook(gPilot.hook);
    gPilot.hooked = false;
}

// The shown level's route: the first active one (level roots other than the shown one are hidden).
scenes::LevelRoute* liveRoute(engine::Ref<scenes::LevelRoute>& cached, int& searchIn) {
    if (cached && cached->gameObject().activeInHierarchy()) return cached.get();
    if (searchIn-- > 0) return nullptr;
    searchIn = kSearchEvery;
    cached = engine::FindObjectOfType<scenes::LevelRoute>();
    return cached.get();
}

// The truck the player drives: the level controller's current one when there is a level, else the
// first shown truck of the scene.
packages::VehicleController* currentTruck(Driving& d) {
    if (GameManager* manager = GameManager::Instance.get()) {
        const auto& trucks = manager->_playerTrucks;
        auto shown = [&](size_t i) -> packages::VehicleController* {
            engine::GameObject* t = trucks[i].get();
            return t && t->activeInHierarchy() ? t->GetComponent<packages::VehicleController>() : nullptr;
        };
        if (manager->currentTruck >= 0 && size_t(manager->currentTruck) < trucks.size())
            if (auto* t = shown(size_t(manager->currentTruck))) return t;
        for (size_t i = 0; i < trucks.size(); ++i)
            if (auto* t = shown(i)) return t;
    }
    if (d.truck && d.truck->gameObject().activeInHierarchy()) return d.truck.get();
    if (d.searchIn-- > 0) return nullptr;
    d.searchIn = kSearchEvery;
    return engine::FindObjectOfType<packages::VehicleController>();
}

void hold(const engine::Ref<packages::DrivingButton>& button, bool down) {
    if (!button) return;
    if (down)
        button->Press();  // taken only while the button is shown
    else
        button->Release();
}

void letGo(packages::DrivingControls* controls) {
    if (!controls) return;
    for (auto* button : {&controls->accelerateButton, &controls->brakeButton, &controls->leftButton, &controls->rightButton})
        hold(*button, false);
    controls->SetSteeringWheel(0);
    controls->SetTilt(0);
}

TruckView look(const packages::VehicleController& truck) {
    TruckView v;
    const engine::Transform& t = truck.gameObject().transform();
    const packages::TruckSpec& spec = truck.spec();
    v.position = t.position();
    v.forward = t.forward();
    v.speed = truck.speed();
    v.steeringAngle = truck.steeringAngle();
    v.topSpeed = spec.topSpeed();
    const float share = v.topSpeed > 0 ? std::clamp(std::fabs(v.speed) / v.topSpeed, 0.0f, 1.0f) : 0.0f;
    v.lock = spec.steerAngle * (1.0f + (spec.highSpeedSteer - 1.0f) * share);
    float front = -1e9f, rear = 1e9f;
    for (const packages::TruckWheelSpec& w : spec.wheels) {
        front = std::max(front, w.position.z);
        rear = std::min(rear, w.position.z);
    }
    if (front > rear) {
        v.wheelbase = front - rear;
        v.rearAxle = rear;
    }
    return v;
}

bool controlsShown(const packages::DrivingControls& controls) {
    return controls.isActiveAndEnabled() && controls.accelerateButton && controls.accelerateButton->isActiveAndEnabled();
}

// Finds the shown route and the current truck, and plans for them when they are new. False while
// either is missing.
bool acquire(Driving& d) {
    scenes::LevelRoute* route = liveRoute(d.route, d.routeSearchIn);
    packages::VehicleController* truck = currentTruck(d);
    if (!(d.truck == engine::Ref<packages::VehicleController>(truck))) {
        // Another truck (the offer swapped it, or a new scene): let go of the old one's controls.
        letGo(d.controls.get());
        d.truck = truck;
        d.controls = truck ? truck->controls : engine::Ref<packages::DrivingControls>();
    }
    if (!route || !truck || !d.controls) return false;
    if (!(d.followed == d.route)) {
        d.followed = d.route;
        d.driver.SetRoute(RoutePath(route->drivePath), route->cargo ? TruckDriver::CargoStyle() : TruckDriver::AnimalStyle());
    }
    return true;
}

void driveStep(float dt) {
    Driving& d = gPilot.drive;
    if (!acquire(d)) return;
    packages::VehicleController* truck = d.truck.get();
    packages::DrivingControls& controls = *d.controls;
    const DriverRequest want = d.driver.Step(look(*truck), dt, controlsShown(controls));
    hold(controls.accelerateButton, want.accelerate);
    hold(controls.brakeButton, want.brake);
    switch (packages::DrivingControls::mode()) {
        case packages::SteeringMode::Buttons:
            hold(controls.leftButton, want.left);
            hold(controls.rightButton, want.right);
            break;
        case packages::SteeringMode::SteeringWheel:
            hold(controls.leftButton, false);
            hold(controls.rightButton, false);
            // The wheel is drawn with the other controls: turned only while they are shown.
            controls.SetSteeringWheel(controlsShown(controls) ? want.steer : 0.0f);
            break;
        case packages::SteeringMode::Tilt:
            hold(controls.leftButton, false);
            hold(controls.rightButton, false);
            controls.SetTilt(want.steer);
            break;
    }
}

// The walk's end: the truck's boarding marker when the level shows one, else the walk line's end.
engine::Vector3 walkEnd(const Walking& w) {
    if (GameManager* manager = GameManager::Instance.get()) {
        const auto& trucks = manager->_playerTrucks;
        const int t = manager->currentTruck;
        if (t >= 0 && size_t(t) < trucks.size() && trucks[size_t(t)]) {
            engine::Transform& truck = trucks[size_t(t)]->transform();
            if (truck.childCount() > 1) {
                engine::GameObject& marker = truck.GetChild(1).gameObject();
                if (marker.activeInHierarchy()) return marker.transform().position();
            }
        }
    }
    return w.path.points().back();
}

bool boarded(const Walking& w) {
    if (GameManager* manager = GameManager::Instance.get()) return manager->isInVehicle;
    // Without a level controller: boarding hides the walker.
    return w.arrived && !(w.walker && w.walker->isActiveAndEnabled());
}

// Finds the shown route and starts its walk when it is new; the shown route or null.
scenes::LevelRoute* followWalk(Walking& w) {
    scenes::LevelRoute* route = liveRoute(w.route, w.routeSearchIn);
    if (route && !(w.followed == w.route)) {
        w.followed = w.route;
        w.path = RoutePath(route->walkPath);
        w.along = 0;
        w.arrived = false;
    }
    return route;
}

void walkStep() {
    Walking& w = gPilot.walk;
    if (boarded(w)) {
        if (w.walker && w.walker->joystick) w.walker->joystick->Release();
        w = Walking();
        engine::Debug::Log("Autopilot: boarded, the walk is done");
        unhookWhenIdle();
        return;
    }
    followWalk(w);
    if (!w.walker || !w.walker->isActiveAndEnabled()) {
        if (w.searchIn-- > 0) return;
        w.searchIn = kSearchEvery;
        w.walker = engine::FindObjectOfType<packages::ThirdPersonCharacter>();
    }
    packages::ThirdPersonCharacter* walker = w.walker.get();
    if (!walker || w.path.empty()) return;
    packages::VirtualJoystick* stick = walker->joystick.get();
    const engine::Vector3 at = walker->gameObject().transform().position();
    const engine::Vector3 end = walkEnd(w);
    const float toEnd = std::hypot(end.x - at.x, end.z - at.z);
    if (toEnd <= kArrived) {
        if (stick) stick->Release();
        w.arrived = true;
        // A player taps the boarding control once it shows; walking onto the marker is all some
        // levels ask.
        if (!w.boarding || !w.boarding->isActiveAndEnabled()) {
            if (w.boardSearchIn-- > 0) return;
            w.boardSearchIn = kSearchEvery / 2;
            engine::GameObject* button = engine::GameObject::Find(kBoardingButton);
            w.boarding = button ? button->GetComponent<engine::Button>() : nullptr;
        }
        if (w.boarding && w.boarding->interactable) w.boarding->Click();
        return;
    }
    w.arrived = false;
    const RoutePath::Projection p = w.path.Project(at, w.along - 3.0f, w.along + 10.0f);
    w.along = std::max(w.along, p.along);
    engine::Vector3 goal = w.along + kWalkLookahead >= w.path.length() || toEnd < kWalkLookahead ? end : w.path.PointAt(w.along + kWalkLookahead);
    float dx = goal.x - at.x, dz = goal.z - at.z;
    const float reach = std::hypot(dx, dz);
    if (reach < 1e-3f || !stick) return;
    dx /= reach;
    dz /= reach;
    // The stick is read relative to the camera's heading when the walker has one.
    float sx = dx, sy = dz;
    if (walker->camera) {
        const engine::Transform& view = walker->camera->transform();
        engine::Vector3 f = view.forward(), r = view.right();
        const float fl = std::hypot(f.x, f.z), rl = std::hypot(r.x, r.z);
        if (fl > 1e-3f && rl > 1e-3f) {
            sx = (dx * r.x + dz * r.z) / rl;
            sy = (dx * f.x + dz * f.z) / fl;
        }
    }
    // Slower over the last metre, so it stops on the marker rather than overshooting it.
    const float pace = std::clamp(toEnd / 1.0f, 0.45f, 1.0f);
    stick->SetInput(sx * pace, sy * pace);  // refused while the walking controls are hidden
}

void step(float dt) {
    if (gPilot.drive.engaged) driveStep(dt);
    if (gPilot.walk.engaged) walkStep();
}

}  // namespace

bool EngageDriving(std::string& why) {
    if (!engine::Engine::Exists()) {
        why = "no game is running";
        return false;
    }
    Driving& d = gPilot.drive;
    d.routeSearchIn = d.searchIn = 0;
    acquire(d);
    if (!d.route || RoutePath(d.route->drivePath).empty()) {
        why = "no level route is shown";
        return false;
    }
    if (!d.truck) {
        why = "no truck is shown";
        return false;
    }
    if (!d.controls) {
        why = "the truck \"" + d.truck->gameObject().name + "\" has no driving controls";
        return false;
    }
    d.engaged = true;
    hook();
    return true;
}

bool EngageWalking(std::string& why) {
    if (!engine::Engine::Exists()) {
        why = "no game is running";
        return false;
    }
    Walking& w = gPilot.walk;
    w.routeSearchIn = w.searchIn = w.boardSearchIn = 0;
    scenes::LevelRoute* route = followWalk(w);
    if (!route || w.path.empty()) {
        why = "the shown level has no walk to the truck";
        return false;
    }
    w.walker = engine::FindObjectOfType<packages::ThirdPersonCharacter>();
    if (!w.walker) {
        why = "no character is shown";
        return false;
    }
    w.engaged = true;
    hook();
    return true;
}

void Disengage() {
    letGo(gPilot.drive.controls.get());
    if (gPilot.walk.walker && gPilot.walk.walker->joystick) gPilot.walk.walker->joystick->Release();
    gPilot.drive = Driving();
    gPilot.walk = Walking();
    unhookWhenIdle();
}

void DisengageDriving() {
    letGo(gPilot.drive.controls.get());
    gPilot.drive = Driving();
    unhookWhenIdle();
}

void DisengageWalking() {
    if (gPilot.walk.walker && gPilot.walk.walker->joystick) gPilot.walk.walker->joystick->Release();
    gPilot.walk = Walking();
    unhookWhenIdle();
}

bool drivingEngaged() { return gPilot.drive.engaged; }
bool walkingEngaged() { return gPilot.walk.engaged; }

Status status() {
    Status s;
    const Driving& d = gPilot.drive;
    s.driving = d.engaged;
    s.walking = gPilot.walk.engaged;
    if (d.engaged && d.followed) {
        s.level = d.followed->levelIndex;
        s.cargo = d.followed->cargo;
        s.routeLength = d.driver.route().length();
        s.progress = d.driver.progress();
        s.offset = d.driver.offset();
        s.targetSpeed = d.driver.targetSpeed();
        s.finished = d.driver.finished();
        s.recoveries = d.driver.recoveries();
    }
    if (d.truck) s.truck = d.truck->gameObject().name;
    if (gPilot.walk.engaged) {
        s.walkLength = gPilot.walk.path.length();
        s.walked = gPilot.walk.along;
    }
    return s;
}

}  // namespace autopilot
