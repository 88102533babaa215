// Scene-building helpers for UI objects.
#include "scenes/ui_builder.h"

namespace scenes {
namespace {

// Both anchors are the same point, so sizeDelta is the actual size and does not depend on the
// parent's. It adds a RectTransform, so call it once, on a fresh object.
engine::RectTransform& place(engine::GameObject& object, const RectDef& rect) {
    auto& rt = object.AddComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = rect.anchor;
    rt.anchoredPosition = rect.position;
    rt.sizeDelta = rect.size;
    return rt;
}

}  // namespace

engine::GameObject& MakeCanvas(const std::string& name) {
    auto& canvas = engine::GameObject::Create(name);
    place(canvas, {{0, 0}, {1280, 720}});
    canvas.AddComponent<engine::Canvas>();
    return canvas;
}

// The base of the text, image and button helpers. It adds no Image, so a panel draws nothing until
// the caller gives it one.
engine::GameObject& MakePanel(engine::GameObject& parent, const std::string& name, const RectDef& rect) {
    auto& panel = engine::GameObject::Create(name, &parent.transform());
    place(panel, rect);
    return panel;
}

engine::Text& MakeText(engine::GameObject& parent, const std::string& name, const std::string& text, const RectDef& rect) {
    auto& object = MakePanel(parent, name, rect);
    auto& t = object.AddComponent<engine::Text>();
    t.text = text;
    return t;
}

engine::Image& MakeImage(engine::GameObject& parent, const std::string& name, const RectDef& rect) {
    auto& object = MakePanel(parent, name, rect);
    return object.AddComponent<engine::Image>();
}

engine::Button& MakeButton(engine::GameObject& parent, const std::string& name, const std::string& label,
                           std::function<void()> onClick, const RectDef& rect) {
    auto& object = MakePanel(parent, name, rect);
    object.AddComponent<engine::Image>().color = {0.33f, 0.45f, 0.2f, 1.0f};  // field green
    auto& button = object.AddComponent<engine::Button>();
    if (onClick) button.onClick.AddListener(std::move(onClick));
    // An empty label creates no child object. Otherwise the text fills the button: "YesButton" of
    // 220x70 gets a child "YesButtonLabel", also 220x70 and centred.
    if (!label.empty()) MakeText(object, name + "Label", label, {{0, 0}, rect.size});
    return button;
}

// Returns the object rather than the component, so a caller can keep it and switch input on or off
// as a whole.
engine::GameObject& MakeEventSystem() {
    auto& object = engine::GameObject::Create("EventSystem");
    object.AddComponent<engine::EventSystem>();
    return object;
}

}  // namespace scenes
