// The "Gameplay" canvas: HUD, controls, panels and buttons of a level.
#include "engine/time.h"
#include "game/core/splash.h"
#include "game/gameplay/game_manager.h"
#include "scenes/gameplay/gameplay_parts.h"
#include "scenes/loading_panel.h"
#include "scenes/ui_builder.h"

namespace scenes {

// Until the level's own panels arrive: a way home.
void BuildLevelUi(GameManager&) {
    auto& canvas = MakeCanvas("Canvas");
    auto& hud = MakePanel(canvas, "Hud");
    engine::Ref<Splash> loading = &MakeLoadingPanel(canvas, "MainMenu", false);
    MakeButton(hud, "HomeButton", "Home", [loading] {
        if (!loading) return;
        engine::Time::timeScale = 1.0f;
        loading->_sceneName = "MainMenu";
        loading->gameObject().SetActive(true);
    }, {{-540, 300}, {160, 60}});
}

}  // namespace scenes
