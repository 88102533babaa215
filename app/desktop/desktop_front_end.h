// The desktop front end: an SDL window that draws the UI state and feeds the player's clicks back.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

class DesktopFrontEnd {
public:
    // Opens a 1280x720 window; null with `error` filled when there is no display or no font.
    static std::unique_ptr<DesktopFrontEnd> Open(std::string& error);
    ~DesktopFrontEnd();
    DesktopFrontEnd(const DesktopFrontEnd&) = delete;
    DesktopFrontEnd& operator=(const DesktopFrontEnd&) = delete;

    // Handles window events: clicks go to the top-most button under the pointer, focus changes
    // raise the platform notifications. Returns false once the player closed the window.
    bool PumpEvents();
    // Once a frame after PumpEvents, before the engine steps: the held keys and the gamepad drive.
    void ApplyInput();
    // Updates the sound from the frame the engine just stepped, then draws the engine's draw list: the UI of the loaded scenes in its draw order. With `screenshot`, also
    // writes the frame as a BMP file there; returns false when that failed.
    bool Draw(const std::filesystem::path& screenshot = {});

private:
    struct Impl;
    explicit DesktopFrontEnd(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
