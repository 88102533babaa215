// The tracking-authorisation gate's poll step.
#include "game/core/att_acess.h"

#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/core/att_permission_request.h"
#include "sdk/tracking/tracking_authorization.h"

using sdk::tracking::AuthorizationStatus;
using sdk::tracking::TrackingAuthorization;

void ATTAcess::Start() { startedAt_ = engine::Time::realtimeSinceStartup; }

void ATTAcess::Update() {
    AuthorizationStatus status = TrackingAuthorization::GetAuthorizationTrackingStatus();
    engine::Debug::Log("Current authorization status: " + sdk::tracking::ToString(status));
    if (sceneLoaded) return;
    if (status == AuthorizationStatus::AUTHORIZED || status == AuthorizationStatus::DENIED) {
        sceneLoaded = true;
        engine::SceneManager::LoadScene("Splash");
        engine::Debug::Log(status == AuthorizationStatus::AUTHORIZED ? "AUTHORIZED Splash Loading" : "DENIED Splash Loading");
        return;
    }
    // Without an answer (no prompt on this platform, or a restricted device) the game would wait
    // for ever; after the time-out it goes on as if the player had not been asked.
    if (engine::Time::realtimeSinceStartup - startedAt_ >= AttPermissionRequest::ATT_TIMEOUT) {
        sceneLoaded = true;
        engine::SceneManager::LoadScene("Splash");
        engine::Debug::Log("No tracking answer after " + std::to_string(int(AttPermissionRequest::ATT_TIMEOUT)) + " seconds (" +
                           sdk::tracking::ToString(status) + ") Splash Loading");
    }
}

namespace {
// The tracking answer of one run, and its listeners, do not reach the next engine.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.att_permission_request", [] {
    AttPermissionRequest::OnAttUpdated.Clear();
    AttPermissionRequest::AuthorizationDenied = false;
});
}  // namespace
