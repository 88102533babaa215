// BoardingZone: shows the get-in button while the walker is beside the truck's door.
#include "scenes/gameplay/boarding_zone.h"

#include "engine/math.h"

namespace scenes {

void BoardingZone::Update() {
    bool near = false;
    if (walker && walker->activeInHierarchy()) {
        const engine::Vector3 d = walker->transform().position() - transform().position();
        near = d.x * d.x + d.z * d.z <= radius * radius && d.y > -2.0f && d.y < 3.0f;
    }
    if (near == near_) return;
    near_ = near;
    if (getInButton) {
        getInButton->SetActive(near);
    } else if (near && board) {
        board();
    }
}

void BoardingZone::OnDisable() {
    if (near_ && getInButton) getInButton->SetActive(false);
    near_ = false;
}

}  // namespace scenes
