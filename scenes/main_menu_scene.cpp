// "MainMenu": the menu canvas; its panels arrive with the menu controllers. Play leads to a level.
#include "engine/game_object.h"
#include "game/core/splash.h"
#include "scenes/build_list.h"
#include "scenes/loading_panel.h"
#include "scenes/ui_builder.h"

namespace scenes {

void BuildMainMenu() {
    MakeEventSystem();
    auto& canvas = MakeCanvas("Canvas");
    auto& menu = MakePanel(canvas, "MainMenu");
    MakeText(menu, "Title", "Mudroad", {{0, 250}, {800, 120}}).fontSize = 72;
    engine::Ref<Splash> loading = &MakeLoadingPanel(canvas, "Gameplay", false);
    MakeButton(menu, "PlayButton", "Play", [loading] {
        if (!loading) return;
        loading->_sceneName = "Gameplay";
        loading->gameObject().SetActive(true);
    }, {{0, -100}, {260, 80}});
}

}  // namespace scenes
