// Firebase start-up: checks the SDK's dependencies once at launch and tells the handlers when ready.
#pragma once

#include <optional>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/ui.h"
#include "game/core/notification.h"
#include "sdk/firebase/app/firebase_app.h"

// Persistent service: the first initializer keeps its place, later copies destroy their object.
class FirebaseInitializer : public engine::Component {
public:
    static inline engine::Ref<FirebaseInitializer> Instance;
    // Raised once, on the main thread, when Firebase is ready. Subscribing and unsubscribing are
    // safe from any thread.
    static inline Notification OnInitialized;
    // Scene callbacks, run right after OnInitialized.
    engine::UnityEvent onInitialized;

    // False until the dependency check reported Available.
    bool FirebaseInitialized() const { return firebaseInitialized_; }
    // The status of the last check; UnavailableOther until one has ended.
    sdk::firebase::DependencyStatus _dependencyStatus = sdk::firebase::DependencyStatus::UnavailableOther;
    // The running or finished initialisation; absent until the creation step ran.
    std::optional<sdk::firebase::Future<>> _initializeTask;

    void Awake() override;

    // Completes when the check has ended, whatever its result; faults with the exception when the
    // check itself failed. An already completed task when the creation step has not run.
    sdk::firebase::Future<> WaitForFirebaseInitializedAsync() const;

private:
    sdk::firebase::Future<> InitializeAsync();

    bool firebaseInitialized_ = false;
};
