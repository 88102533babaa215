// InputField: a line of text the player types.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/signal.h"

namespace engine {

class InputField : public Component {
public:
    std::string text;
    int characterLimit = 0;  // bytes; 0 = none
    // What the player typed; cut to the limit (never inside a UTF-8 character), then the listeners hear it.
    void Type(const std::string& typed);
    Signal<const std::string&> onValueChanged;  // keep the Connection (or Release it) to go on hearing
};

}  // namespace engine
