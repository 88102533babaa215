// Bootstrap set-up: firebase services under the plug-in holder.
#include "scenes/services/plugin_services.h"

void AddFirebaseServices(engine::GameObject& /*pluginHolder*/, engine::GameObject& /*canvasPlugin*/) {}
