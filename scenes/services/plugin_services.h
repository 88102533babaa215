// The persistent services placed under the plug-in holder of the "Bootstrap" scene.
#pragma once

namespace engine {
class GameObject;
}

// Each adds its service objects (and their panels under "Canvas_Plugin") to the holder.
void AddAdServices(engine::GameObject& pluginHolder, engine::GameObject& canvasPlugin);
void AddFirebaseServices(engine::GameObject& pluginHolder, engine::GameObject& canvasPlugin);
void AddRemoteConfigAndMessagingServices(engine::GameObject& pluginHolder, engine::GameObject& canvasPlugin);
void AddPlacementServices(engine::GameObject& pluginHolder, engine::GameObject& canvasPlugin);
