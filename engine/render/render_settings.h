// RenderSettings: the sky, ambient light and fog of a scene.
#pragma once

#include "engine/math.h"

namespace engine {

enum class SkyMode {
    SolidColor,  // skyColor everywhere behind the world
    Gradient,    // skyColor overhead fading to horizonColor at the horizon
};
enum class FogMode { Linear, Exponential };

// Each scene has its own (a new scene starts from these defaults), so a storm set in one level
// never darkens the next scene. Scene builders set them through Scene::renderSettings.
struct RenderSettings {
    SkyMode skyMode = SkyMode::Gradient;
    Color skyColor{0.35f, 0.55f, 0.85f, 1};
    Color horizonColor{0.75f, 0.82f, 0.9f, 1};
    Color ambientLight{0.4f, 0.4f, 0.4f, 1};
    float ambientIntensity = 1.0f;
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogDensity = 0.01f;          // per metre, exponential fog
    float fogStartDistance = 50.0f;    // metres, linear fog
    float fogEndDistance = 400.0f;     // metres, linear fog

    bool operator==(const RenderSettings&) const = default;
    // The active scene's settings; an engine must be running.
    static RenderSettings& active();
};

}  // namespace engine
