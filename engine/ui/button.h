// Button: a clickable UI element with its click listeners.
#pragma once

#include "engine/component.h"
#include "engine/ui/unity_event.h"

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    UnityEvent onClick;
    // A player's click: only when the button is interactable, active and the event system lets
    // input through. Returns whether it was delivered.
    bool Click();
};

}  // namespace engine
