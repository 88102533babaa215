// The app-tracking authorisation status query, as on a platform that may ask the player.
#pragma once

#include <string>

namespace sdk::tracking {

enum class AuthorizationStatus { NOT_DETERMINED = 0, RESTRICTED = 1, DENIED = 2, AUTHORIZED = 3 };

// The status name as the platform spells it ("NOT_DETERMINED", ...).
std::string ToString(AuthorizationStatus status);

class TrackingAuthorization {
public:
    // The player's current answer. Platforms without tracking authorisation always answer
    // NOT_DETERMINED, which is the default here.
    static AuthorizationStatus GetAuthorizationTrackingStatus();
    // The simulation's control: what the platform answers from now on.
    static void SetStatus(AuthorizationStatus status);
    static void Reset();
};

}  // namespace sdk::tracking
