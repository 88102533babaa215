// "Bootstrap": the tracking-authorisation gate and the persistent plug-in holder with the services.
#include "engine/game_object.h"
#include "game/ads/ads_controller.h"
#include "game/core/att_acess.h"
#include "game/core/att_permission_request.h"
#include "game/core/plugin_manager.h"
#include "game/services/firebase_remote_config_handler.h"
#include "scenes/build_list.h"
#include "scenes/main_menu/main_menu_content.h"
#include "scenes/services/plugin_services.h"
#include "scenes/ui_builder.h"

namespace scenes {

void BuildBootstrap() {
    // The menu's content is shipped with the game like the ad content: a bad file stops start-up
    // with its error line instead of failing behind the splash screen.
    if (!CheckMenuContentAtStartUp()) return;
    MakeEventSystem();

    auto& gate = engine::GameObject::Create("ATTAcess");
    gate.AddComponent<AttPermissionRequest>();
    gate.AddComponent<ATTAcess>();

    // The holder marks itself persistent as it is created; the services below live with it.
    auto& holder = engine::GameObject::Create("PluginManager");
    auto& plugins = holder.AddComponent<PluginManager>();
    auto& canvasPlugin = MakePanel(holder, "Canvas_Plugin");
    AddFirebaseServices(holder, canvasPlugin);
    AddRemoteConfigAndMessagingServices(holder, canvasPlugin);
    AddAdServices(holder, canvasPlugin);
    AddPlacementServices(holder, canvasPlugin);
    // The remote configuration's status lines follow the ad controller's debug switch, read at each line.
    FirebaseRemoteConfigHandler::DebugModeSwitch = [] { return AdsController::Instance && AdsController::Instance->DebugMode; };
    plugins.OnValidate();
}

}  // namespace scenes
