// Toggle: an on/off UI switch.
#pragma once

#include "engine/component.h"
#include "engine/signal.h"

namespace engine {

class Toggle : public Component {
public:
    bool isOn = false;
    bool interactable = true;
    Signal<bool> onValueChanged;  // keep the Connection (or Release it) to go on hearing
    // Listeners hear the new state when it changes.
    void SetIsOn(bool on);
};

}  // namespace engine
