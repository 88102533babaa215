// The persistent holder of the plug-in set-up (the ad and Firebase service objects and their canvas).
#include "game/core/plugin_manager.h"

#include "engine/game_object.h"

void PluginManager::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void PluginManager::OnValidate() {
    if (engine::Transform* canvas = transform().Find("Canvas_Plugin")) canvas->SetAsLastSibling();
}
