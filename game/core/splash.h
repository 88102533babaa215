// The loading panel: a fixed-time bar animation while the target scene loads in the background.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

class Splash : public engine::Component {
public:
    engine::Ref<engine::Image> _loadingBar;  // fill 0..1
    engine::Ref<engine::Text> _loadingText;  // the percentage, then "DONE!"
    // The scene to load; set by the scene set-up or by the caller before (or in the same step as)
    // showing the panel. Empty means the panel does nothing.
    std::optional<std::string> _sceneName;

    void Start() override;

    // "37%" for a fill of 0.375: the fill x 100 cut toward zero.
    static std::string PercentText(float fill);

private:
    engine::Routine LoadingRoutine();
    void showPercent(float fill);

    std::shared_ptr<engine::AsyncOperation> pendingLoad_;  // the background load of the target
};
