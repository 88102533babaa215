// Bootstrap set-up: remote messaging services under the plug-in holder.
#include "scenes/services/plugin_services.h"

void AddRemoteConfigAndMessagingServices(engine::GameObject& /*pluginHolder*/, engine::GameObject& /*canvasPlugin*/) {}
