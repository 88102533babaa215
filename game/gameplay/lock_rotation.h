// Keeps an object's world rotation as it was when the object was made, whatever its parent does.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

class LockRotation : public engine::Component {
public:
    engine::Quaternion rotation;  // world rotation taken when the object is created

    void Awake() override;
    // After every per-frame update, so parent turns and movement never show on the orientation.
    void LateUpdate() override;
};
