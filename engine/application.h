// Application services: focus, pause and quit notifications, reachability, device facts, URLs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Application {
public:
    // Device facts, settable by tests and play scripts. Defined in application.cpp beside their
    // registered reset, so a new engine starts every program that reads them from these values.
    static NetworkReachability internetReachability;  // starts ReachableViaLocalAreaNetwork
    static int systemMemorySize;                      // MB; starts 4096
    static std::string systemLanguage;                // starts "English"
    static std::string version;                       // "1.0.0"
    static std::string identifier;                    // "com.tolvek.mudroad"
    static std::string platform;                      // "Android"
    static int sleepTimeout;  // seconds; -1 never sleep, -2 system setting (the start)
    static bool isFocused;    // starts true
    static bool isPaused;
    static bool isQuitting;
    // Full-screen SDK screens (ads, consent forms) open over the app. The pause they cause is not
    // a trip to the background; SDKs that watch for backgrounding skip pauses while this is above 0.
    static int sdkScreensOpen;

    // The device clock in 100-nanosecond ticks since the start of year 1, local time, plus the
    // offset that tests and `clock +SECONDS` add.
    static int64_t NowTicks();
    static void AdvanceClock(double seconds);
    static int64_t clockOffsetTicks;

    // Opens an address in the browser or store. Only http, https and market addresses are
    // accepted; the address is never handed to a shell. Returns false (with one line) otherwise.
    static bool OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedUrls();  // what OpenURL accepted, in order

    // Asks the app to quit at the end of the frame; components get OnApplicationQuit first.
    static void Quit();
    // The same for a run that could not go on (bad shipped content): the process exits with
    // `exitCode` (above 0) whatever else it did.
    static void Quit(int exitCode);
    static int exitCode;  // 0 unless a Quit(exitCode) asked for one

    // Raise the platform notifications. The engine delivers them to every live component
    // (OnApplicationFocus / OnApplicationPause / OnApplicationQuit) and to the listeners below.
    static void SetFocus(bool focused);
    static void SetPause(bool paused);

    using FocusListener = std::function<void(bool)>;
    // Listener ids; game code on components uses the component hooks instead.
    static uint64_t AddFocusListener(FocusListener listener);
    static uint64_t AddPauseListener(FocusListener listener);
    static void RemoveListener(uint64_t id);

    // Where saved state, logs and SDK journals go (empty: nothing is written). The engine sets it.
    static std::filesystem::path persistentDataPath;
    // The folder holding content/ and sim/ (the app sets it; tests default to the source tree).
    // Configuration of the program, not state of a run: the reset leaves it alone.
    static std::filesystem::path contentPath;

    // Back to a fresh device: the facts above, the clock offset, no listeners, no opened address.
    static void Reset();
};

}  // namespace engine
