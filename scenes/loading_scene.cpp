// "Loading": a loading panel that always leads to the main menu and its profile panel.
#include "scenes/build_list.h"
#include "scenes/loading_panel.h"
#include "scenes/ui_builder.h"

namespace scenes {

void BuildLoading() {
    MakeEventSystem();
    auto& canvas = MakeCanvas("Canvas");
    MakeLoadingPanel(canvas, "MainMenu", true);
}

}  // namespace scenes
