// The simulated tracking-authorisation status.
#include "sdk/tracking/tracking_authorization.h"

#include "engine/process_state.h"

namespace sdk::tracking {
namespace {
AuthorizationStatus gStatus = AuthorizationStatus::NOT_DETERMINED;
}

std::string ToString(AuthorizationStatus status) {
    switch (status) {
        case AuthorizationStatus::RESTRICTED: return "RESTRICTED";
        case AuthorizationStatus::DENIED: return "DENIED";
        case AuthorizationStatus::AUTHORIZED: return "AUTHORIZED";
        default: return "NOT_DETERMINED";
    }
}

AuthorizationStatus TrackingAuthorization::GetAuthorizationTrackingStatus() { return gStatus; }
void TrackingAuthorization::SetStatus(AuthorizationStatus status) { gStatus = status; }
void TrackingAuthorization::Reset() { gStatus = AuthorizationStatus::NOT_DETERMINED; }

namespace {
// A new engine is a fresh device: the simulation starts over from its defaults.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("tracking", [] { TrackingAuthorization::Reset(); });
}  // namespace

}  // namespace sdk::tracking
