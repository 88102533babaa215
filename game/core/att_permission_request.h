// Tracking-authorisation settings shared by the gate and the ad-request builder.
#pragma once

#include "engine/component.h"
#include "game/core/notification.h"

class AttPermissionRequest : public engine::Component {
public:
    // Raised when the tracking answer changes; nothing raises it on platforms without the prompt.
    static inline Notification OnAttUpdated;
    // Personalised ad requests need this to be false.
    static inline bool AuthorizationDenied = false;
    // Seconds the gate waits for an answer before it goes on without one.
    static constexpr float ATT_TIMEOUT = 3.0f;

    void Start() override {}
};
