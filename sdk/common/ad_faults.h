// Known faults of the real ad SDKs on devices, which both simulated ad networks can switch on.
#pragma once

namespace engine {
class ContentObject;
}

namespace sdk::common {

// Each fault is switched on by itself. "Closed" is the network's own close notice (hidden on MAX).
struct AdFaults {
    bool rewardAfterClose = false;       // the reward notice comes one frame after closed
    bool noReward = false;               // a fully watched rewarded ad never pays
    bool doubleCallback = false;         // load notices, closed and reward are delivered twice
    bool loseCloseOnLeave = false;       // an ad the player left the app from never raises closed
    bool refuseAfterBackground = false;  // after a trip to the background every load fails until
                                         // the app is back and refuseLoadsAfterForeground more loads
};

// Reads the "faults" object of a defaults file into `faults`; absent fields keep their value.
void ReadAdFaults(const engine::ContentObject& object, AdFaults& faults);

}  // namespace sdk::common
