// The autopilot: drives the current truck (and, in a cargo level, walks the character) along the
// shown level's route, only through the controls a player uses. Play scripts and the demo use it.
#pragma once

#include <string>

namespace autopilot {

// Starts steering the current truck along the live level route by pressing the on-screen
// driving buttons each frame. False, with `why` filled, when there is no route or no truck.
bool EngageDriving(std::string& why);
// Cargo levels: pushes the walking stick along the route line to the boarding marker, then
// taps the boarding control. False, with `why` filled, when there is nothing to walk.
bool EngageWalking(std::string& why);
// Lets go of every control it holds.
void Disengage();
bool drivingEngaged();
bool walkingEngaged();

}  // namespace autopilot
