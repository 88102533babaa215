// Bootstrap set-up: ad services under the plug-in holder.
#include "scenes/services/plugin_services.h"

void AddAdServices(engine::GameObject& /*pluginHolder*/, engine::GameObject& /*canvasPlugin*/) {}
