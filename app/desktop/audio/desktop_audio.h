// DesktopAudio: the game's sounds through the desktop's audio device (SDL2_mixer).
// The window's front end opens it once the window is up (headless runs never do, so they open no
// audio device) and updates it once a frame after the engine stepped. Every sound is made up at
// start (app/desktop/audio/sound_synth.h); the game's audio sources say what plays, how loud.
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

    // Once a frame after the engine stepped: starts, pauses, stops and sets the volume of the
    // channels from the shown audio sources (their clips, one-shots, loop flag, volume through the
    // mixer's groups and the listener), sounds the horn a truck asked for, and tunes the engine
    // hum to the running truck's speed.
    void Update();

    // The sounds are made on a thread of their own while the game starts; sources playing before
    // they are ready start once they are (one-shots of that moment are skipped). This waits for
    // them: for tests, the game never does.
    void WaitUntilReady();

    // Channels sounding now, the engine hum's not counted (tests and the frame statistics).
    int playingChannels() const;

private:
    struct Impl;
    explicit DesktopAudio(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
