// BoardingZone: on the truck's boarding marker, offers the way in while the walker stands beside the door.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"

namespace scenes {

// While `walker` stands within `radius` metres of the marker (on the ground plan), `getInButton`
// is shown; when the walker leaves, or the marker is hidden (boarding hides it), it is hidden
// again. The player boards by pressing it, as on every other screen of the game. A level built
// without that button boards at once on arrival through `board` instead.
// A distance test rather than a physics trigger: the marker rides on the truck, whose own body
// would fill any trigger placed there.
class BoardingZone : public engine::Component {
public:
    engine::Ref<engine::GameObject> walker;
    engine::Ref<engine::GameObject> getInButton;
    std::function<void()> board;  // used only without a button
    float radius = 2.5f;          // metres

    bool walkerNear() const { return near_; }

    void Update() override;
    void OnDisable() override;

private:
    bool near_ = false;
};

}  // namespace scenes
