// The desktop front end: an SDL window with an OpenGL 3.3 core context that draws the engine's
// draw list (the world, then the UI and the simulated ad screens over it) and feeds the player's
// mouse, keyboard and window events back to the game.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/time.h"

struct WindowOptions {
    bool fullscreen = false;     // the desktop's resolution, the canvas letterboxed into it
    std::filesystem::path font;  // empty: $MUDROAD_FONT, else DejaVu Sans from fonts-dejavu-core
    bool vsync = true;           // off for benchmarks: frame times then show the work, not the display
};

class DesktopFrontEnd {
public:
    // Opens a resizable 1280x720 window (or a full-screen one). Null with `error` filled (one
    // line) when there is no display, no OpenGL 3.3 core context or no font.
    static std::unique_ptr<DesktopFrontEnd> Open(const WindowOptions& options, std::string& error);
    ~DesktopFrontEnd();
    DesktopFrontEnd(const DesktopFrontEnd&) = delete;
    DesktopFrontEnd& operator=(const DesktopFrontEnd&) = delete;

    // Handles window events: the mouse is the touch screen (through the letterbox), typing goes
    // to a focused name field, focus changes and minimising raise the platform notifications.
    // Returns false once the player closed the window.
    bool PumpEvents();
    // Once a frame after PumpEvents, before the engine steps: the held keys and the gamepad drive.
    void ApplyInput();
    // Updates the sound from the frame the engine just stepped, then draws the frame and shows
    // it. With `screenshot`, also writes the frame there as a PNG first; returns "" or why that
    // failed. A minimised window draws nothing (and can take no screenshot).
    std::string Draw(const std::filesystem::path& screenshot = {});
    // Resizes the window (window units), as a player dragging its corner would.
    void SetWindowSize(int width, int height);
    // A person's tap at a canvas point (x right, y down from the top-left corner, as in a
    // screenshot) and typing, queued as the window's own mouse and text events: the next
    // PumpEvents handles them like any other.
    void QueueTap(float canvasX, float canvasY);
    void QueueText(const std::string& utf8);
    // Waits a little when the window is minimised (nothing is drawn, so nothing paces the loop).
    void IdleIfHidden();

    struct FrameStats {
        int worldDrawCalls = 0;
        int uiDrawCalls = 0;  // the UI and the ad screens over it
        int drawCalls() const { return worldDrawCalls + uiDrawCalls; }
    };
    const FrameStats& lastFrame() const;

private:
    struct Impl;
    explicit DesktopFrontEnd(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The virtual clock of a play script run in the window: as each frame begins it first shows the
// frame before it (events, then drawing), so the script's game is what the window shows, still on
// script time.
class ShowingVirtualClock final : public engine::Clock {
public:
    ShowingVirtualClock(double step, std::function<void()> showLastFrame) : step_(step), show_(std::move(showLastFrame)) {}
    double Now() const override { return now_; }
    void BeginFrame() override {
        if (show_) show_();
        now_ += step_;
    }

private:
    double step_;
    double now_ = 0.0;
    std::function<void()> show_;
};
