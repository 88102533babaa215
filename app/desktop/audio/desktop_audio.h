// DesktopAudio: the game's sounds through the desktop's audio device.
// The window's front end opens it once the window is up (headless runs never do, so they open no
// audio device) and updates it once a frame after the engine stepped; helper "io" fills the
// implementation in (today it plays nothing).
#pragma once

#include <memory>
#include <string>

namespace desktop {

class DesktopAudio {
public:
    // Null with `error` filled (one line) when there is no audio device: the game then plays on
    // without sound.
    static std::unique_ptr<DesktopAudio> Open(std::string& error);
    ~DesktopAudio();
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    // Once a frame after the engine stepped: starts and stops sounds from the game's audio state.
    void Update();

private:
    struct Impl;
    explicit DesktopAudio(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
