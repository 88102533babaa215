// Reading the ad networks' device faults from a defaults file.
#include "sdk/common/ad_faults.h"

#include "engine/content/content_reader.h"

namespace sdk::common {

void ReadAdFaults(const engine::ContentObject& object, AdFaults& faults) {
    object.OptionalBool("rewardAfterClose", faults.rewardAfterClose);
    object.OptionalBool("noReward", faults.noReward);
    object.OptionalBool("doubleCallback", faults.doubleCallback);
    object.OptionalBool("loseCloseOnLeave", faults.loseCloseOnLeave);
    object.OptionalBool("refuseAfterBackground", faults.refuseAfterBackground);
}

}  // namespace sdk::common
