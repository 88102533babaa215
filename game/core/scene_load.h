// The bootstrap loader: loads the scene at build index 1 as soon as its scene starts.
#pragma once

#include "engine/component.h"
#include "engine/ref.h"

class SceneLoad : public engine::Component {
public:
    static inline engine::Ref<SceneLoad> Instance;  // nothing assigns it

    void Start() override;
};
