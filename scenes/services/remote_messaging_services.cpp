// Bootstrap set-up: the remote-configuration and messaging handlers under the plug-in holder.
#include "scenes/services/plugin_services.h"

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "game/services/firebase_messaging_handler.h"
#include "game/services/firebase_remote_config_handler.h"
#include "game/services/remote_config_records.h"

void AddRemoteConfigAndMessagingServices(engine::GameObject& pluginHolder, engine::GameObject& /*canvasPlugin*/) {
    std::string error;
    auto records = LoadRemoteConfigRecords(DefaultRemoteConfigRecordsFile(), error);
    if (!records) {
        // The records are shipped content: without them the ads cannot be steered, so start-up stops.
        engine::Debug::LogError(error);
        engine::Application::Quit(1);
        return;
    }
    auto& remote = engine::GameObject::Create("FirebaseRemoteConfigHandler", &pluginHolder.transform());
    remote.AddComponent<FirebaseRemoteConfigHandler>().RemoteData = std::move(*records);

    auto& messaging = engine::GameObject::Create("FirebaseMessagingHandler", &pluginHolder.transform());
    // The desktop build is a developer's build: what messaging learns goes to the log.
    messaging.AddComponent<FirebaseMessagingHandler>().DebugMode = true;
}
