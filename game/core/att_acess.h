// The tracking-authorisation gate: waits for the platform's answer, then loads "Splash".
#pragma once

#include "engine/component.h"

class ATTAcess : public engine::Component {
public:
    bool sceneLoaded = false;  // "Splash" was requested; it is requested only once

    void Start() override;
    void Update() override;

private:
    double startedAt_ = 0.0;  // real seconds, for the answer time-out
};
