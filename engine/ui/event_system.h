// EventSystem: the input gate of the UI.
#pragma once

#include "engine/component.h"

namespace engine {

// While its object is hidden no element receives input; a scene without one lets input through.
class EventSystem : public Component {
public:
    static bool InputAllowed();
};

}  // namespace engine
