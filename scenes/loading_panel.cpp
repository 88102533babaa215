// Scene set-up of the loading panel.
#include "scenes/loading_panel.h"

#include "game/core/splash.h"
#include "scenes/ui_builder.h"

namespace scenes {

// Lays out the title, bar and text on a dark panel, then adds a Splash to that panel and hands it
// the bar, the text and the target scene.
Splash& MakeLoadingPanel(engine::GameObject& parent, std::optional<std::string> sceneName, bool visible) {
    auto& panel = MakePanel(parent, "LoadingPanel");
    panel.AddComponent<engine::Image>().color = {0.1f, 0.08f, 0.05f, 1.0f};
    MakeText(panel, "LoadingTitle", "Loading...", {{0, -130}, {600, 60}});
    MakeImage(panel, "LoadingBarTrack", {{0, -200}, {900, 40}}).color = {0.25f, 0.2f, 0.15f, 1.0f};
    auto& bar = MakeImage(panel, "LoadingBar", {{0, -200}, {900, 40}});
    bar.color = {0.55f, 0.75f, 0.25f, 1.0f};
    // Filled draws a fraction of the bar; it shares the track's rectangle, so the track marks the
    // full length.
    bar.type = engine::Image::Type::Filled;
    auto& text = MakeText(panel, "LoadingText", "", {{0, -260}, {300, 50}});
    // A panel that starts hidden is already inactive when Splash is added.
    if (!visible) panel.SetActive(false);
    auto& splash = panel.AddComponent<Splash>();
    splash._loadingBar = &bar;
    splash._loadingText = &text;
    splash._sceneName = std::move(sceneName);
    return splash;
}

}  // namespace scenes
