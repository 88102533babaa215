// Bootstrap set-up: the Firebase start-up and analytics handlers under the plug-in holder.
#include "scenes/services/plugin_services.h"

#include "engine/game_object.h"
#include "game/services/firebase_analytics_handler.h"
#include "game/services/firebase_initializer.h"

void AddFirebaseServices(engine::GameObject& pluginHolder, engine::GameObject& /*canvasPlugin*/) {
    engine::GameObject::Create("FirebaseInitializer", &pluginHolder.transform()).AddComponent<FirebaseInitializer>();
    engine::GameObject::Create("FirebaseAnalyticsHandler", &pluginHolder.transform()).AddComponent<FirebaseAnalyticsHandler>();
}
