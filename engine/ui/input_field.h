// InputField: a line of text the player types.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

class InputField : public Component {
public:
    std::string text;
    int characterLimit = 0;  // bytes; 0 = none
    // What the player typed; cut to the limit, then the listeners hear it.
    void Type(const std::string& typed);
    std::vector<std::function<void(const std::string&)>> onValueChanged;
};

}  // namespace engine
