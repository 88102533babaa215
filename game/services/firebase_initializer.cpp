// Firebase start-up: the dependency check, its status line and the initialised notification.
#include "game/services/firebase_initializer.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "sdk/firebase/analytics/firebase_analytics.h"

// Runs the Firebase dependency check and announces the result. Awake claims the single instance
// and keeps the future from InitializeAsync, which callers get through
// WaitForFirebaseInitializedAsync. The check's continuation records the status, raises the
// notifications if Firebase is available, and then completes that future.
void FirebaseInitializer::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = engine::Ref<FirebaseInitializer>(this);
    _initializeTask = InitializeAsync();
}

sdk::firebase::Future<> FirebaseInitializer::WaitForFirebaseInitializedAsync() const {
    if (_initializeTask) return *_initializeTask;
    return sdk::firebase::Future<>::FromResult({});
}

sdk::firebase::Future<> FirebaseInitializer::InitializeAsync() {
    using sdk::firebase::DependencyStatus;
    using sdk::firebase::Future;
    sdk::firebase::Promise<> done;
    engine::Ref<FirebaseInitializer> self(this);
    // The lambda holds its own copy of the promise, which completes the future returned below
    // after this method has ended.
    sdk::firebase::FirebaseApp::CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
        [self, done](const Future<DependencyStatus>& check) mutable {
            if (check.IsFaulted()) {
                // The check itself failed: the task ends with its exception; nothing is logged here.
                done.SetError(*check.Exception());
                return;
            }
            if (check.IsCanceled()) {
                done.SetCanceled();
                return;
            }
            const DependencyStatus status = check.Result();
            // If the component is gone, status and notifications are skipped, but the promise
            // still completes so that waiters are released.
            if (self) {
                self->_dependencyStatus = status;
                if (status == DependencyStatus::Available) {
                    sdk::firebase::FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
                    // Set before the notification, so listeners that query FirebaseInitialized()
                    // already see true.
                    self->firebaseInitialized_ = true;
                    engine::Debug::Log("[Firebase] Initialized successfully.");
                    OnInitialized.Invoke();
                    // A listener may have destroyed this component, so self is tested again before
                    // its member is used.
                    if (self) self->onInitialized.Invoke();
                } else {
                    engine::Debug::LogError("[Firebase] Could not resolve dependencies: " + sdk::firebase::ToString(status));
                }
            }
            // Reached for an unavailable status too: a waiter must ask FirebaseInitialized() to
            // learn whether Firebase can be used.
            done.SetResult({});
        });
    return done.future();
}

namespace {
// A new engine starts without the initialiser and with nobody listening to its notification.
[[maybe_unused]] const bool kProcessReset = engine::RegisterProcessReset("game.firebase_initializer", [] {
    FirebaseInitializer::Instance = {};
    FirebaseInitializer::OnInitialized.Clear();
});
}  // namespace
