// The cutscenes' cast and set pieces, made of a few boxes, cylinders and spheres each.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "engine/math.h"
#include "scenes/gameplay/level_cutscenes_content.h"

namespace scenes {

// "farmer", "goat", ...: the kind's name in content and its default object name.
const char* CutsceneFigureName(CutsceneFigureKind kind);
const char* CutscenePropName(CutscenePropKind kind);

// A figure standing with its feet at its object's origin, facing +z. People are about 1.75 m
// tall; a goat 0.8 m, a sheep 0.9 m, a cow 1.5 m.
engine::GameObject& MakeCutsceneFigure(engine::Transform& parent, CutsceneFigureKind kind, const std::string& name);

// A set piece standing on its object's origin, its front towards +z (a pen's gate, a shop's
// door). `size` across and deep in metres, 0 for the kind's own.
engine::GameObject& MakeCutsceneProp(engine::Transform& parent, CutscenePropKind kind, engine::Vector2 size,
                                     const std::string& name);

}  // namespace scenes
