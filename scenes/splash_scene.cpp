// "Splash": the splash screen is a loading panel aimed at the main menu.
#include "scenes/build_list.h"
#include "scenes/loading_panel.h"
#include "scenes/ui_builder.h"

namespace scenes {

void BuildSplash() {
    MakeEventSystem();
    auto& canvas = MakeCanvas("Canvas");
    MakeLoadingPanel(canvas, "MainMenu", true);
    MakeText(canvas, "Title", "Mudroad", {{0, 150}, {800, 120}}).fontSize = 72;
}

}  // namespace scenes
