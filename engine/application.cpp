// Application services: platform notifications, device facts, the device clock and safe URL opening.
#include "engine/application.h"

#include <chrono>
#include <ctime>
#include <mutex>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/world.h"

namespace engine {

// Keeps the app's device facts as plain statics and its listeners and accepted addresses in one
// hidden instance. SetFocus, SetPause and Quit store the new state before telling anyone, so a
// hook reads the new value and a repeated call with the same value does nothing. Focus and pause
// reach the components first, then the listeners. Reset restores the starting values, which are
// written both here and there and have to be changed together.
NetworkReachability Application::internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
int Application::systemMemorySize = 4096;
std::string Application::systemLanguage = "English";
std::string Application::version = "1.0.0";
std::string Application::identifier = "com.tolvek.mudroad";
std::string Application::platform = "Android";
int Application::sleepTimeout = -2;
bool Application::isFocused = true;
bool Application::isPaused = false;
bool Application::isQuitting = false;
int Application::exitCode = 0;
int Application::sdkScreensOpen = 0;
int64_t Application::clockOffsetTicks = 0;
std::filesystem::path Application::persistentDataPath;
std::filesystem::path Application::contentPath = MUDROAD_SOURCE_DIR;

namespace {

// Initialising this constant registers Reset at program start; the value itself is not read.
[[maybe_unused]] const bool kApplicationReset = RegisterProcessReset("engine.application", [] { Application::Reset(); });

// Both lists draw ids from one counter, so RemoveListener can search both with a single id. Reset
// leaves the counter alone, so an old id cannot remove a listener added later.
struct Listeners {
    uint64_t nextId = 1;
    std::vector<std::pair<uint64_t, Application::FocusListener>> focus;
    std::vector<std::pair<uint64_t, Application::FocusListener>> pause;
    std::vector<std::string> openedUrls;
};

Listeners& listeners() {
    static Listeners instance;
    return instance;
}

// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

bool safeUrl(const std::string& url) {
    // Reading bytes as unsigned lets those from 0x80 up pass; as negative chars they would fail
    // the <= 0x20 test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    for (const char* scheme : {"http://", "https://", "market://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme)) return true;
    return false;
}

void notify(const std::vector<std::pair<uint64_t, Application::FocusListener>>& list, bool value) {
    // Calls go through a copy, so a listener may add or remove listeners. One added now waits for
    // the next notification; one removed now may still get this one.
    auto snapshot = list;
    for (auto& [id, listener] : snapshot)
        if (listener) listener(value);
}

}  // namespace

int64_t Application::NowTicks() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    int64_t micros = duration_cast<microseconds>(now.time_since_epoch()).count();
    // A microsecond is 10 ticks and a second 10,000,000. A zone two hours ahead of UTC adds 7,200
    // s, or 72,000,000,000 ticks.
    return kUnixEpochTicks + micros * 10 + int64_t(local.tm_gmtoff) * 10000000LL + clockOffsetTicks;
}

// Calls add up, and a negative value moves the clock back; 1.5 s is 15,000,000 ticks.
void Application::AdvanceClock(double seconds) { clockOffsetTicks += int64_t(seconds * 1e7); }

bool Application::OpenURL(const std::string& url) {
    if (!safeUrl(url)) {
        Debug::LogError("Refused to open the address \"" + url + "\": only http, https and market addresses open");
        return false;
    }
    listeners().openedUrls.push_back(url);
    Debug::Log("Opening " + url);
    return true;
}

const std::vector<std::string>& Application::OpenedUrls() { return listeners().openedUrls; }

void Application::Quit() {
    if (isQuitting) return;
    // Set before the hooks run, so a component that calls Quit from OnApplicationQuit returns at
    // once.
    isQuitting = true;
    if (World::Exists()) World::Get().ForEachActiveComponent([](Component& c) { c.OnApplicationQuit(); });
    if (Engine::Exists()) Engine::Current().RequestQuit();
}

void Application::Quit(int code) {
    // The highest code wins: 2 after 3 leaves 3. It is stored before Quit is called, so it counts
    // even when the app is already quitting.
    if (code > exitCode) exitCode = code;
    Quit();
}

void Application::SetFocus(bool focused) {
    if (isFocused == focused) return;
    isFocused = focused;
    if (World::Exists()) World::Get().ForEachActiveComponent([&](Component& c) { c.OnApplicationFocus(focused); });
    notify(listeners().focus, focused);
}

void Application::SetPause(bool paused) {
    if (isPaused == paused) return;
    isPaused = paused;
    if (World::Exists()) World::Get().ForEachActiveComponent([&](Component& c) { c.OnApplicationPause(paused); });
    notify(listeners().pause, paused);
}

uint64_t Application::AddFocusListener(FocusListener listener) {
    uint64_t id = listeners().nextId++;
    listeners().focus.emplace_back(id, std::move(listener));
    return id;
}

uint64_t Application::AddPauseListener(FocusListener listener) {
    uint64_t id = listeners().nextId++;
    listeners().pause.emplace_back(id, std::move(listener));
    return id;
}

void Application::RemoveListener(uint64_t id) {
    std::erase_if(listeners().focus, [&](auto& entry) { return entry.first == id; });
    std::erase_if(listeners().pause, [&](auto& entry) { return entry.first == id; });
}

void Application::Reset() {
    internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    systemMemorySize = 4096;
    systemLanguage = "English";
    version = "1.0.0";
    identifier = "com.tolvek.mudroad";
    platform = "Android";
    sleepTimeout = -2;
    isFocused = true;
    isPaused = false;
    isQuitting = false;
    exitCode = 0;
    sdkScreensOpen = 0;
    clockOffsetTicks = 0;
    persistentDataPath.clear();
    Listeners& l = listeners();
    l.focus.clear();
    l.pause.clear();
    l.openedUrls.clear();
}

}  // namespace engine
