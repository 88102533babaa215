// "Splash": the splash screen is a loading panel aimed at the main menu.
#include "scenes/build_list.h"
#include "scenes/loading_panel.h"
#include "scenes/ui_builder.h"

namespace scenes {

void BuildSplash() {
    MakeEventSystem();
    auto& canvas = MakeCanvas("Canvas");
    MakeText(canvas, "Title", "Mudroad", {{0, 250}, {800, 120}}).fontSize = 72;
    MakeLoadingPanel(canvas, "MainMenu", true);
}

}  // namespace scenes
