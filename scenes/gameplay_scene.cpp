// "Gameplay": the level scene; the level controller and its companions arrive with their release.
#include "engine/game_object.h"
#include "engine/time.h"
#include "game/core/splash.h"
#include "scenes/build_list.h"
#include "scenes/loading_panel.h"
#include "scenes/ui_builder.h"

namespace scenes {

void BuildGameplay() {
    MakeEventSystem();
    auto& canvas = MakeCanvas("Canvas");
    auto& hud = MakePanel(canvas, "Hud");
    MakeText(hud, "LevelText", "Country road", {{0, 300}, {600, 60}});
    engine::Ref<Splash> loading = &MakeLoadingPanel(canvas, "MainMenu", false);
    MakeButton(hud, "HomeButton", "Home", [loading] {
        if (!loading) return;
        engine::Time::timeScale = 1.0f;  // the panel's waits count game time
        loading->_sceneName = "MainMenu";
        loading->gameObject().SetActive(true);
    }, {{-540, 300}, {160, 60}});
}

}  // namespace scenes
