// The autopilot: drives the current truck (and, in a cargo level, walks the character) along the
// shown level's route, only through the controls a player uses. Play scripts and the demo use it.
#pragma once

#include <string>

namespace autopilot {

// Starts steering the current truck along the live level route by pressing the on-screen
// driving buttons each fixed step (or turning the wheel or the tilt in those steering modes).
// It stays engaged across cutscenes, panels and scene reloads: while the controls are hidden
// nothing it holds takes effect, and in a new level it follows that level's route and truck.
// False, with `why` filled, when there is no route or no truck.
bool EngageDriving(std::string& why);
// Cargo levels: pushes the walking stick along the route line to the boarding marker, then
// taps the boarding control; it lets go by itself once the player is in the truck. False, with
// `why` filled, when there is nothing to walk.
bool EngageWalking(std::string& why);
// Lets go of every control it holds.
void Disengage();
// Lets go of the driving controls only (a walk goes on), or of the walking stick only.
void DisengageDriving();
void DisengageWalking();
bool drivingEngaged();
bool walkingEngaged();

// What it is doing, for scripts and tests.
struct Status {
    bool driving = false;
    bool walking = false;
    std::string truck;        // the truck's object name
    int level = -1;           // of the followed route
    bool cargo = false;
    float routeLength = 0;    // metres on the ground
    float progress = 0;       // metres along the route
    float offset = 0;         // metres from the route's line, positive right
    float targetSpeed = 0;    // metres per second it aims at now
    bool finished = false;    // past the route's end
    int recoveries = 0;       // times it reversed to get unstuck
    float walkLength = 0;     // metres of the walk line
    float walked = 0;         // metres along it
};
Status status();

}  // namespace autopilot
