// Analytics forwarding: game code logs its events through the placement layer, online only.
#include "game/ads/placement/ads_wrapper.h"
#include "game/services/firebase_analytics_handler.h"

namespace Tolvek::Advertisement {

// Each event is dropped silently while offline or while the handler is absent; nothing is queued.
void AdsWrapper::FirebaseLog(const std::string& message) {
    InternetReachability([message] {
        if (auto handler = FirebaseAnalyticsHandler::Instance) handler->LogFirebaseEvent(message);
    });
}

void AdsWrapper::FirebaseLog(const std::string& message1, const std::string& message2, const std::string& message3) {
    InternetReachability([message1, message2, message3] {
        if (auto handler = FirebaseAnalyticsHandler::Instance) handler->LogFirebaseEvent(message1, message2, message3);
    });
}

void AdsWrapper::FirebaseLogGroup(const std::string& eventName, int totalParameters, const std::vector<std::string>& parameterName,
                                  const std::vector<std::string>& parameterValue) {
    InternetReachability([eventName, totalParameters, parameterName, parameterValue] {
        if (auto handler = FirebaseAnalyticsHandler::Instance)
            handler->LogFirebaseEvent_Group(eventName, totalParameters, parameterName, parameterValue);
    });
}

}  // namespace Tolvek::Advertisement
