// Bootstrap set-up: the placement layer under the plug-in holder and its screens under "Canvas_Plugin".
#include <string>

#include "engine/game_object.h"
#include "engine/ui/ui.h"
#include "game/ads/placement/ads_wrapper.h"
#include "scenes/services/plugin_services.h"

using Tolvek::Advertisement::AdsWrapper;

namespace {

// Reference-canvas placement: stretched over the parent, or a centred box of the given size.
void Stretch(engine::GameObject& object) {
    // The anchors sit on opposite corners of the parent, so a zero sizeDelta adds nothing to the
    // parent's own size and the rectangle follows it when it changes.
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
}
// The anchors are not set here, so the centring rests on the RectTransform's defaults. The size is
// a fixed number of units, unlike in Stretch.
void Centre(engine::GameObject& object, engine::Vector2 position, engine::Vector2 size) {
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
}

// A hidden full-screen panel with a dimmed background.
engine::GameObject& Panel(const std::string& name, engine::GameObject& parent, engine::Color background = {0, 0, 0, 0.85f}) {
    auto& panel = engine::GameObject::Create(name, &parent.transform());
    Stretch(panel);
    panel.AddComponent<engine::Image>().color = background;
    // Callers add their labels and bars after this point, to a panel that is already hidden, so a
    // half-built screen does not show.
    panel.SetActive(false);
    return panel;
}

// The box is 900 by 80 whatever the text or font size; position moves it within the parent. The
// component is returned so that a caller can keep a text that changes and ignore the result for a
// fixed one.
engine::Text& Label(const std::string& name, engine::GameObject& parent, const std::string& text, int fontSize,
                    engine::Vector2 position = {0, 0}) {
    auto& object = engine::GameObject::Create(name, &parent.transform());
    Centre(object, position, {900, 80});
    auto& label = object.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    return label;
}

// A horizontal fill bar; the wrapper sets its fill amount from 0 to 1.
engine::Image& FillBar(const std::string& name, engine::GameObject& parent) {
    auto& object = engine::GameObject::Create(name, &parent.transform());
    // The place is fixed for both filler screens: their caption is centred at 20, this bar at -60
    // and the percentage at -110, so moving one means checking the other two.
    Centre(object, {0, -60}, {600, 24});
    auto& image = object.AddComponent<engine::Image>();
    image.color = {0.95f, 0.75f, 0.2f, 1};
    image.sprite = "ui/loading_bar_fill";
    // The Filled type makes the visible part follow the fill amount. Starting at 0 agrees with the
    // "0%" label next to the bar.
    image.type = engine::Image::Type::Filled;
    image.SetFillAmount(0);
    return image;
}

}  // namespace

// Builds the wrapper under pluginHolder and its screens under canvasPlugin, so hiding one tree
// does not hide the other. The wrapper's object is not deactivated first, and its fields are
// filled after the component is added, so code that runs during the adding cannot count on them.
void AddPlacementServices(engine::GameObject& pluginHolder, engine::GameObject& canvasPlugin) {
    auto& object = engine::GameObject::Create("AdsWrapper", &pluginHolder.transform());
    AdsWrapper& wrapper = object.AddComponent<AdsWrapper>();

    // The overlay that hosts every screen of the wrapper; hiding it hides them all.
    auto& canvas = engine::GameObject::Create("LoadingCanvas", &canvasPlugin.transform());
    Stretch(canvas);
    // The canvas and the panels placed in it start hidden separately. To show a screen, both its
    // panel and this canvas have to be active.
    canvas.SetActive(false);
    wrapper.loadingCanvas = canvas;

    auto& loading = Panel("LoadingPanel", canvas);
    Label("LoadingText", loading, "Loading...", 40);
    wrapper.loadingPanel = loading;

    auto& loadingText = Panel("LoadingTextPanel", canvas);
    // This child has the same name as the one under LoadingPanel, so a lookup by name alone cannot
    // tell the two apart.
    Label("LoadingText", loadingText, "Loading Ad...", 40);
    wrapper.loadingTextPanel = loadingText;

    auto& commercialBreak = Panel("CommercialBreakPanel", canvas);
    Label("CommercialBreakText", commercialBreak, "Commercial Break", 48);
    wrapper.commercialBreakPanel = commercialBreak;

    auto& count = Panel("LoadingCountPanel", canvas);
    Label("AdInText", count, "Ad starting in", 36, {0, 80});
    wrapper.loadingCountText = Label("LoadingCountText", count, "3", 96);
    wrapper.loadingCountPanel = count;

    auto& filler = Panel("FillerLoadingPanel", canvas);
    Label("FillerLoadingText", filler, "Loading...", 40, {0, 20});
    wrapper.fillerImage = FillBar("FillerImage", filler);
    wrapper.fillerProgressText = Label("FillerProgressText", filler, "0%", 28, {0, -110});
    wrapper.fillerLoadingPanel = filler;

    // The outer panel is a transparent holder that the wrapper leaves shown; the inner one carries
    // the visible screen and is hidden at the end of the bar.
    auto& simpleFiller = Panel("SimpleFillerPanel", canvas, {0, 0, 0, 0});
    // This panel starts hidden inside a holder that is hidden too, so the screen needs three
    // active objects: the canvas, the holder and this panel. The bar and percentage are its
    // children and disappear with it.
    auto& simpleFillerLoading = Panel("SimpleFillerLoadingPanel", simpleFiller);
    Label("SimpleFillerText", simpleFillerLoading, "Loading...", 40, {0, 20});
    wrapper.simpleFillerImage = FillBar("SimpleFillerImage", simpleFillerLoading);
    wrapper.simpleFillerProgressText = Label("SimpleFillerProgressText", simpleFillerLoading, "0%", 28, {0, -110});
    wrapper.simpleFillerPanel = simpleFiller;
    wrapper.simpleFillerLoadingPanel = simpleFillerLoading;

    auto& notAvailable = Panel("AdNotAvailable", canvas);
    Label("AdNotAvailableText", notAvailable, "Ad not available right now. Please try again later.", 36);
    wrapper.adNotAvailable = notAvailable;

    auto& noInternet = Panel("NoInternetPanel", canvas);
    Label("NoInternetTitle", noInternet, "No Internet Connection", 48, {0, 120});
    Label("NoInternetText", noInternet, "Please turn on Wi-Fi or mobile data to keep playing.", 30, {0, 40});
    auto& settings = engine::GameObject::Create("OpenSettingsButton", &noInternet.transform());
    Centre(settings, {0, -120}, {360, 90});
    settings.AddComponent<engine::Image>().color = {0.2f, 0.6f, 0.25f, 1};
    // The label's box is 900 wide and the button 360, so the box does not keep the caption inside
    // the button; a longer caption has to be checked by eye.
    Label("OpenSettingsText", settings, "Open Settings", 32);
    // No listener is added here. The wrapper receives the button itself, and a tap has no effect
    // until something subscribes to it.
    wrapper.openSettingsButton = settings.AddComponent<engine::Button>();
    wrapper.noInternetPanel = noInternet;
}
