// Bootstrap set-up: placement services under the plug-in holder.
#include "scenes/services/plugin_services.h"

void AddPlacementServices(engine::GameObject& /*pluginHolder*/, engine::GameObject& /*canvasPlugin*/) {}
