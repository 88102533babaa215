// Google's User Messaging Platform: consent information, the consent form and privacy options.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk::gma {

// Pretends the device is in this region (test devices only in the real service; any request
// here). Disabled uses the simulated region.
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2, RegulatedUSState = 3, Other = 4 };
std::string ToString(DebugGeography geography);

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> consentDebugSettings;
};

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
std::string ToString(ConsentStatus status);  // "Obtained"

enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };

// An error of the consent service.
struct FormError {
    int errorCode = 0;
    std::string message;
};

using ConsentCallback = std::function<void(std::optional<FormError> error)>;

// The consent state survives the run in the data folder ("gma_sdk.json") when one is set, as it
// does on a device: a player who answered once is not asked again.
class ConsentInformation {
public:
    // Asks the service what this player needs (after a short latency; `onComplete` on the main
    // thread in a later frame). Without internet it fails with an error.
    static void Update(const ConsentRequestParameters& parameters, ConsentCallback onComplete);
    static ConsentStatus GetConsentStatus();
    // True once the player answered the form (either way) or no form is needed in the region.
    static bool CanRequestAds();
    static bool IsConsentFormAvailable();
    static PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus();
    // Forgets the answer and the last update (test and support tool).
    static void Reset();
};

class ConsentForm {
public:
    // Shows the form when the last Update says it is required; the form covers the app (focus
    // lost, paused) until the simulated player answers. `onComplete` runs afterwards, also when no
    // form was needed.
    static void LoadAndShowConsentFormIfRequired(ConsentCallback onComplete);
    // Shows the privacy options form (the player answers again). Fails when not required.
    static void ShowPrivacyOptionsForm(ConsentCallback onComplete);
};

}  // namespace sdk::gma
