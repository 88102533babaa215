// Keep-alive component: its object survives scene changes from its first frame on.
#pragma once

#include "engine/component.h"

class DontDestroyOnLoad : public engine::Component {
public:
    // Marks its object persistent (the object's root, when it has a parent).
    void Start() override;
};
