// Simulated Android platform calls: runtime permissions with a simulated user answer, and intents.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sdk::android {

// The permission names the game asks for.
inline constexpr const char* kPostNotifications = "android.permission.POST_NOTIFICATIONS";
inline constexpr const char* kAccessFineLocation = "android.permission.ACCESS_FINE_LOCATION";

// What the user answers when the system asks.
enum class UserAnswer { Grant, Deny, DenyAndDontAskAgain, Dismiss };

// Optional callbacks of one request; each arrives on the main thread in a later frame.
struct PermissionCallbacks {
    std::function<void(const std::string&)> PermissionGranted;
    std::function<void(const std::string&)> PermissionDenied;
    std::function<void(const std::string&)> PermissionDeniedAndDontAskAgain;
};

class Permission {
public:
    static bool HasUserAuthorizedPermission(const std::string& permission);
    // Shows the system prompt; the simulated user answers after the configured delay. A
    // permission already granted, or refused for good, answers without a prompt.
    static void RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks = {});
};

// An intent to start an activity, by its action string ("android.settings.WIFI_SETTINGS").
struct Intent {
    std::string action;
};

// Thrown by StartActivity when the simulation refuses it (as a device without the activity).
class ActivityNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The app's current activity.
class Activity {
public:
    static Activity& Current();
    // Starts the activity of `intent`; recorded for tests. Throws ActivityNotFound when refused.
    void StartActivity(const Intent& intent);
};

// The control side, for tests and play scripts.
class AndroidSimulation {
public:
    // The answer the user gives to later prompts for `permission` (all permissions when empty).
    static void SetUserAnswer(UserAnswer answer, const std::string& permission = "");
    // Grants or revokes at once, as in the system settings.
    static void SetGranted(const std::string& permission, bool granted);
    // Real seconds the user takes to answer; 0 means next frame.
    static void SetAnswerDelay(double seconds);
    // Makes StartActivity throw for every later intent (or work again).
    static void SetStartActivityFails(bool fails);

    static std::vector<std::string> PermissionRequests();  // every request, in order
    static int PromptsShown();                             // requests that showed the system prompt
    static std::vector<std::string> StartedActivities();   // the actions of started intents

    // Back to the defaults: nothing granted, the user grants, 0.5 s to answer, activities start.
    static void Reset();
};

}  // namespace sdk::android
