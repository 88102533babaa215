// The simulated User Messaging Platform: region rules, the consent form and the saved answer.
#include "sdk/gma/ump.h"

#include <memory>

#include "engine/application.h"
#include "sdk/gma/runtime.h"

namespace sdk::gma {
namespace {

using namespace detail;

// The regions not named here, Disabled among them, need no form. Update asks this for a default
// only: a formRequired set in the consent settings wins over it.
bool regionNeedsForm(DebugGeography geography) {
    return geography == DebugGeography::EEA || geography == DebugGeography::RegulatedUSState;
}

// Covers the app with a form, then records the player's answer: the simulated one after the
// form's time, or a person's (AnswerConsentForm) when the form waits for one.
void presentForm(ConsentCallback onComplete) {
    Runtime& rt = runtime();
    // Set at once, before the posted opening runs, so a second form asked for in the meantime is
    // turned away with error 3.
    rt.formShowing = true;
    Post([onComplete = std::move(onComplete)] {
        OpenScreen();
        // Shared by the answer handler and the timer below. A timer left over from a form that a
        // person already answered finds its own flag true and leaves a newer form alone, even
        // though answerForm is set again by then.
        auto answered = std::make_shared<bool>(false);
        runtime().answerForm = [onComplete, answered](ConsentAnswer answer) {
            if (*answered) return;
            *answered = true;
            Runtime& r = runtime();
            r.formShowing = false;
            // This destroys the stored handler, which is why callers run a copy of it: the
            // captures used below must outlive this line.
            r.answerForm = nullptr;
            CloseScreen();
            LoadSavedState();
            // Accept and Decline both end as Obtained and are saved. Dismiss changes nothing, so a
            // Required player is asked again next time, and one who reopened the privacy options
            // keeps the earlier Obtained.
            if (answer != ConsentAnswer::Dismiss) {
                r.consentStatus = ConsentStatus::Obtained;
                SaveState();
            }
            // Comes last, so the callback sees the new status and may ask for another form
            // straight away.
            if (onComplete) onComplete(std::nullopt);
        };
        if (!Simulation::settings.consent.waitForPlayer)
            PostAfter(Simulation::settings.consent.formSeconds, [answered] {
                if (*answered || !runtime().answerForm) return;
                auto answerNow = runtime().answerForm;  // a copy: answering clears the runtime's
                // The answer is read when the form's time is up, so a change of the setting while
                // the form is open still counts.
                answerNow(Simulation::settings.consent.answer);
            });
    });
}

// Hands the result over through Post, so the callback does not run inside the call that asked for
// the form. An empty callback is allowed.
void answerLater(ConsentCallback onComplete, std::optional<FormError> error) {
    Post([onComplete = std::move(onComplete), error] {
        if (onComplete) onComplete(error);
    });
}

}  // namespace

bool Simulation::ConsentFormShowing() { return runtime().formShowing; }

bool Simulation::AnswerConsentForm(ConsentAnswer answer) {
    // Between the request and its posted opening formShowing is already true but answerForm is
    // still empty; an answer in that gap is refused.
    if (!runtime().formShowing || !runtime().answerForm || answer == ConsentAnswer::FormError) return false;
    auto answerNow = runtime().answerForm;  // a copy: answering clears the runtime's
    answerNow(answer);
    return true;
}

std::string ToString(DebugGeography geography) {
    switch (geography) {
        case DebugGeography::Disabled: return "Disabled";
        case DebugGeography::EEA: return "EEA";
        case DebugGeography::NotEEA: return "NotEEA";
        case DebugGeography::RegulatedUSState: return "RegulatedUSState";
        case DebugGeography::Other: return "Other";
    }
    return "Disabled";
}

std::string ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
    }
    return "Unknown";
}

void ConsentInformation::Update(const ConsentRequestParameters& parameters, ConsentCallback onComplete) {
    Simulation::EnsureDefaultsLoaded();
    DebugGeography geography = Simulation::settings.consent.geography;
    // Debug settings that say Disabled count as none, so the simulated region stays in force.
    if (parameters.consentDebugSettings && parameters.consentDebugSettings->debugGeography != DebugGeography::Disabled)
        geography = parameters.consentDebugSettings->debugGeography;
    // The region is fixed when Update is called, but failure, reachability and formRequired are
    // read when the latency has passed. A connection lost in between makes the update fail.
    PostAfter(Simulation::settings.consent.updateLatencySeconds, [geography, onComplete = std::move(onComplete)] {
        const ConsentSettings& c = Simulation::settings.consent;
        // Both failures return before the runtime is touched, so the status and the result of an
        // earlier update stay valid.
        if (c.updateFails) return onComplete ? onComplete(FormError{1, "Internal error: the consent service failed to answer."}) : void();
        if (engine::Application::internetReachability == engine::NetworkReachability::NotReachable)
            return onComplete ? onComplete(FormError{2, "Network error: unable to reach the consent service."}) : void();
        LoadSavedState();
        Runtime& rt = runtime();
        rt.consentUpdated = true;
        // An explicit formRequired of false means no form even in the EEA. NotEEA is treated as
        // Other, and neither needs one.
        rt.formRequired = c.formRequired.value_or(regionNeedsForm(geography == DebugGeography::NotEEA ? DebugGeography::Other : geography));
        // An answer already given survives a new update; any other status is worked out again from
        // formRequired.
        if (rt.consentStatus != ConsentStatus::Obtained) rt.consentStatus = rt.formRequired ? ConsentStatus::Required : ConsentStatus::NotRequired;
        if (onComplete) onComplete(std::nullopt);
    });
}

ConsentStatus ConsentInformation::GetConsentStatus() {
    // Reads the saved state first, so an answer from an earlier run is known before any Update.
    LoadSavedState();
    return runtime().consentStatus;
}

bool ConsentInformation::CanRequestAds() {
    ConsentStatus status = GetConsentStatus();
    return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

// Stays true after the player has answered, because answering leaves formRequired as it is.
bool ConsentInformation::IsConsentFormAvailable() { return runtime().consentUpdated && runtime().formRequired; }

PrivacyOptionsRequirementStatus ConsentInformation::GetPrivacyOptionsRequirementStatus() {
    if (!runtime().consentUpdated) return PrivacyOptionsRequirementStatus::Unknown;
    return runtime().formRequired ? PrivacyOptionsRequirementStatus::Required : PrivacyOptionsRequirementStatus::NotRequired;
}

void ConsentInformation::Reset() {
    // The saved state is read before the fields are cleared and then written back, so the old
    // answer is replaced in the saved state too.
    LoadSavedState();
    Runtime& rt = runtime();
    rt.consentStatus = ConsentStatus::Unknown;
    rt.consentUpdated = false;
    rt.formRequired = false;
    SaveState();
}

void ConsentForm::LoadAndShowConsentFormIfRequired(ConsentCallback onComplete) {
    Runtime& rt = runtime();
    if (rt.formShowing) return answerLater(std::move(onComplete), FormError{3, "A consent form is already showing."});
    // No form needed is a success, and it is checked before the simulated load error. Without an
    // Update or a saved answer the status is Unknown, which also ends here without a form.
    if (ConsentInformation::GetConsentStatus() != ConsentStatus::Required) return answerLater(std::move(onComplete), std::nullopt);
    if (Simulation::settings.consent.answer == ConsentAnswer::FormError)
        return answerLater(std::move(onComplete), FormError{4, "The consent form could not be loaded."});
    presentForm(std::move(onComplete));
}

void ConsentForm::ShowPrivacyOptionsForm(ConsentCallback onComplete) {
    Runtime& rt = runtime();
    if (rt.formShowing) return answerLater(std::move(onComplete), FormError{3, "A consent form is already showing."});
    // Looks at the region's requirement and not at the status, so a player who is already Obtained
    // can answer again. Unlike the call above, not required is an error here.
    if (ConsentInformation::GetPrivacyOptionsRequirementStatus() != PrivacyOptionsRequirementStatus::Required)
        return answerLater(std::move(onComplete), FormError{5, "The privacy options form is not required here."});
    if (Simulation::settings.consent.answer == ConsentAnswer::FormError)
        return answerLater(std::move(onComplete), FormError{4, "The privacy options form could not be loaded."});
    presentForm(std::move(onComplete));
}

}  // namespace sdk::gma
