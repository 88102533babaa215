// BedLoad: goods that go onto a truck's bed wherever the truck stands when they are shown.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace scenes {

// On a cargo level's load object. The goods are laid out for one truck's bed when the scene is
// built, but the truck drives to the pick-up point before they are shown: each time the load is
// shown, every item is put back at its place on that truck's bed, at rest.
class BedLoad : public engine::Component {
public:
    struct Item {
        engine::Ref<engine::GameObject> object;
        engine::Vector3 localPosition;  // in the truck's space, metres
        engine::Quaternion localRotation;
    };
    engine::Ref<engine::GameObject> truck;
    std::vector<Item> items;

    void OnEnable() override;
};

}  // namespace scenes
