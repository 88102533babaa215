// Toggle: an on/off UI switch.
#pragma once

#include <functional>
#include <vector>

#include "engine/component.h"

namespace engine {

class Toggle : public Component {
public:
    bool isOn = false;
    bool interactable = true;
    std::vector<std::function<void(bool)>> onValueChanged;
    // Listeners hear the new state when it changes.
    void SetIsOn(bool on);
};

}  // namespace engine
