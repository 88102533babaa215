// The autopilot (not driving yet).
#include "app/autopilot/autopilot.h"

namespace autopilot {

bool EngageDriving(std::string& why) {
    why = "the autopilot cannot drive yet";
    return false;
}
bool EngageWalking(std::string& why) {
    why = "the autopilot cannot walk yet";
    return false;
}
void Disengage() {}
bool drivingEngaged() { return false; }
bool walkingEngaged() { return false; }

}  // namespace autopilot
