// Small helpers the scene builders use to lay out canvases, panels, texts, images and buttons.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "engine/ui/ui.h"

namespace scenes {

struct RectDef {
    engine::Vector2 position;            // canvas units from the anchor
    engine::Vector2 size{200, 60};
    engine::Vector2 anchor{0.5f, 0.5f};  // 0..1 in the 1280x720 reference canvas
};

// A root canvas object (a Canvas of sorting order 0) with a RectTransform over the whole reference canvas.
engine::GameObject& MakeCanvas(const std::string& name);
// An object with a RectTransform under `parent`.
engine::GameObject& MakePanel(engine::GameObject& parent, const std::string& name, const RectDef& rect = {{0, 0}, {1280, 720}});
engine::Text& MakeText(engine::GameObject& parent, const std::string& name, const std::string& text, const RectDef& rect = {});
engine::Image& MakeImage(engine::GameObject& parent, const std::string& name, const RectDef& rect = {});
engine::Button& MakeButton(engine::GameObject& parent, const std::string& name, const std::string& label,
                           std::function<void()> onClick, const RectDef& rect = {});
// The scene's input gate.
engine::GameObject& MakeEventSystem();

}  // namespace scenes
