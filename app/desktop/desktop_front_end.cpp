// The SDL window with its GL 3.3 core context: the event pump, the frame (world, UI, ad screens)
// and the PNG screenshot.
#include "app/desktop/desktop_front_end.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/desktop/ads/ad_screens.h"
#include "app/desktop/audio/desktop_audio.h"
#include "app/desktop/input/desktop_input.h"
#include "app/desktop/render/world_renderer.h"
#include "app/desktop/ui/letterbox.h"
#include "app/desktop/ui/png_file.h"
#include "app/desktop/ui/ui_pointer.h"
#include "app/desktop/ui/ui_renderer.h"
#include "engine/application.h"
#include "engine/render/draw_list.h"
#include "engine/ui/screen.h"

namespace {

constexpr int kCanvasWidth = 1280;
constexpr int kCanvasHeight = 720;
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The first non-empty source wins: the option, then $MUDROAD_FONT, then the default path. A
// variable set to nothing counts as not set, and nothing here checks that the file exists.
std::filesystem::path fontPath(const WindowOptions& options) {
    if (!options.font.empty()) return options.font;
    if (const char* env = std::getenv("MUDROAD_FONT"); env && *env) return env;
    return kDefaultFont;
}

}  // namespace

// Holds all the state behind DesktopFrontEnd. Two coordinate systems meet here: mouse events come
// in window units and go through windowBox(), while drawing uses the drawable's pixels. On a
// high-DPI display the two sizes differ, so they must not be mixed.
struct DesktopFrontEnd::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    std::unique_ptr<desktop::WorldRenderer> world;
    std::unique_ptr<desktop::UiRenderer> ui;
    desktop::UiPointer pointer;
    desktop::AdScreens ads;
    desktop::DesktopInput input;
    std::unique_ptr<desktop::DesktopAudio> audio;  // null: no audio device, the game plays silent
    engine::DrawList drawList;                     // rebuilt every frame, its storage kept
    std::optional<engine::Vector2> mouse;          // canvas point under the mouse, if any
    bool textInput = false;                        // SDL text input started for a focused field
    bool hidden = false;                           // minimised
    FrameStats stats;

    // Also runs for a half-built Impl when Open returns early, so each handle is tested first.
    // This body finishes before the members are destroyed, so `input` goes after SDL_Quit; its own
    // destructor asks SDL_WasInit for that reason.
    ~Impl() {
        // GL objects go while their context is current.
        ui.reset();
        world.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_Quit();
    }

    // The window's size in window units (mouse coordinates) and its drawable in pixels.
    desktop::Letterbox windowBox() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return desktop::Letterbox::Fit(float(w), float(h));
    }

    std::optional<engine::Vector2> toCanvas(int x, int y) const { return windowBox().ToCanvas(float(x), float(y)); }

    // Code that places things in pixels (screen labels) sees the canvas area of the window.
    void updateScreenSize() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        const desktop::Letterbox box = desktop::Letterbox::Fit(float(w), float(h));
        // A box that has shrunk to nothing leaves the last good size in place, so code dividing by
        // the screen's size does not meet a zero from here.
        if (box.width >= 1 && box.height >= 1) {
            engine::Screen::width = int(box.width + 0.5f);
            engine::Screen::height = int(box.height + 0.5f);
        }
    }

    // Compares the focus with what SDL was last told and calls SDL only on a change, so it is
    // cheap to run after anything that may move the focus.
    void syncTextInput() {
        const bool want = pointer.focused() != nullptr;
        if (want == textInput) return;
        textInput = want;
        if (want) SDL_StartTextInput();
        else SDL_StopTextInput();
    }

    // The ads get the press first, as they lie on top. If one takes it, the UI drops its press and
    // its focus; if ads cover the screen without taking it, the UI hears nothing. Otherwise the
    // pointer gets it, even with no canvas point (a press on a bar).
    void press(int x, int y) {
        mouse = toCanvas(x, y);
        if (mouse && ads.Press(*mouse)) {
            pointer.Cancel();
            pointer.Unfocus();
        } else if (!ads.covering()) {
            pointer.Press(mouse);
        }
        syncTextInput();
    }

    // Mirrors press(), except that covering ads cancel the UI's press: a button pressed just
    // before an ad came up must not click when the mouse is let go over the ad.
    void release(int x, int y) {
        mouse = toCanvas(x, y);
        if (mouse && ads.Release(*mouse)) pointer.Cancel();
        else if (!ads.covering()) pointer.Release(mouse);
        else pointer.Cancel();
    }

    // Editing keys only; the characters themselves arrive as SDL_TEXTINPUT. Escape here ends the
    // typing without pausing the game, because PumpEvents keeps it from DesktopInput while a field
    // has focus. Its key-up does reach DesktopInput, which asks for a pause only on the key going
    // down.
    void key(const SDL_KeyboardEvent& k) {
        if (!pointer.focused()) return;
        switch (k.keysym.sym) {
            case SDLK_BACKSPACE: pointer.Backspace(); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_ESCAPE:
                pointer.Unfocus();
                syncTextInput();
                break;
            default: break;
        }
    }

    void windowEvent(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: engine::Application::SetFocus(true); break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // The button's release may never be seen once the focus is gone, so a press in
                // progress is dropped.
                pointer.Cancel();
                engine::Application::SetFocus(false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                hidden = true;
                engine::Application::SetPause(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                // SDL also sends RESTORED when a maximised window returns to its normal size; only
                // a window that was minimised has a pause to lift.
                if (hidden) engine::Application::SetPause(false);
                hidden = false;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: updateScreenSize(); break;
            case SDL_WINDOWEVENT_LEAVE:
                mouse.reset();
                pointer.Move(std::nullopt);
                break;
            default: break;
        }
    }

    std::string screenshot(const std::filesystem::path& file, int w, int h) {
        std::vector<uint8_t> bottomUp(size_t(w) * size_t(h) * 3), rgb(bottomUp.size());
        // GL pads rows to 4 bytes by default. A width of 1279 gives rows of 3837 bytes, which
        // would be written 3840 apart and run past the end of the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
        const size_t row = size_t(w) * 3;
        // GL returns the bottom row first and the image wants the top one first: with h = 720,
        // output row 0 is copied from row 719.
        for (int y = 0; y < h; ++y) std::copy_n(bottomUp.data() + size_t(h - 1 - y) * row, row, rgb.data() + size_t(y) * row);
        return desktop::WritePng(file, w, h, rgb);
    }
};

// Builds the Impl step by step: SDL, window, context, renderers, sound. Any failure before the
// sound fills `error` and returns null, and dropping `impl` undoes the steps already taken.
std::unique_ptr<DesktopFrontEnd> DesktopFrontEnd::Open(const WindowOptions& options, std::string& error) {
    auto set = [](const char* name) { const char* v = std::getenv(name); return v && *v; };
    // Without any display named, asking SDL only adds the display libraries' own complaints.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "no display for the window ($DISPLAY is not set)";
        return nullptr;
    }
    // Only an X display named: try X alone, so a dead one fails in one line.
    if (set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    auto impl = std::make_unique<Impl>();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for the window: ") + SDL_GetError();
        return nullptr;
    }
    // Set as soon as SDL_Init succeeds, so that every later early return shuts SDL down again.
    impl->videoStarted = true;
    // With no display SDL settles for its invisible drivers; a player would see nothing, so that
    // counts as no display unless someone asked for one by name (SDL_VIDEODRIVER).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error = "no display for the window ($DISPLAY names none that answers)";
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must come
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow("Mudroad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kCanvasWidth, kCanvasHeight, flags);
    if (!impl->window) {
        error = std::string("the window could not be opened: ") + SDL_GetError();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // epoxy gives the version as major * 10 + minor and needs a current context, which
    // SDL_GL_CreateContext has just made. A result of 31 fails the test and is reported as "3.1".
    if (epoxy_gl_version() < 33) {
        error = "no OpenGL 3.3 core context: the driver offers OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    // Late swap tearing when the driver allows it, else plain vsync; neither is an error.
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    else if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    impl->ui = desktop::UiRenderer::Create(fontPath(options), error);
    if (!impl->ui) return nullptr;
    impl->world = desktop::WorldRenderer::Create(error);
    if (!impl->world) {
        error = "the world renderer did not start: " + error;
        return nullptr;
    }
    // SDL starts with text input on; it belongs to a focused name field only.
    SDL_StopTextInput();
    // Gives the game a valid screen size before its first frame, without waiting for a resize
    // event.
    impl->updateScreenSize();
    std::string audioError;
    // Sound is optional, so its message goes to a string of its own and `error` stays reserved for
    // failures that return null.
    impl->audio = desktop::DesktopAudio::Open(audioError);
    if (!impl->audio) std::fprintf(stderr, "mudroad: %s; playing without sound.\n", audioError.c_str());
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<DesktopFrontEnd>(new DesktopFrontEnd(std::move(impl)));
}

DesktopFrontEnd::DesktopFrontEnd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete: the unique_ptr must see the whole type to delete it.
DesktopFrontEnd::~DesktopFrontEnd() = default;

// Drains the whole queue, even after a quit event. DesktopInput sees each event first, unless it
// is a key or text meant for a focused field, and whatever it returns true for stops there. It
// returns false for mouse events, so those serve both the driving controls and the UI.
bool DesktopFrontEnd::PumpEvents() {
    Impl& d = *impl_;
    SDL_Event event;
    bool open = true;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            open = false;
            continue;
        }
        // A field being typed into keeps its keys from the driving controls.
        const bool typing = d.pointer.focused() && (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT);
        if (!typing && d.input.HandleEvent(event)) continue;
        switch (event.type) {
            case SDL_MOUSEMOTION:
                // Kept current even while ads cover the UI, since the ads are drawn with this
                // point.
                d.mouse = d.toCanvas(event.motion.x, event.motion.y);
                if (!d.ads.covering()) d.pointer.Move(d.mouse);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) d.press(event.button.x, event.button.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) d.release(event.button.x, event.button.y);
                break;
            case SDL_TEXTINPUT: d.pointer.Type(event.text.text); break;
            case SDL_KEYDOWN: d.key(event.key); break;
            case SDL_WINDOWEVENT: d.windowEvent(event.window); break;
            default: break;
        }
    }
    d.syncTextInput();  // the field may have gone with its panel
    return open;
}

void DesktopFrontEnd::ApplyInput() { impl_->input.ApplyToGame(); }

void DesktopFrontEnd::SetWindowSize(int width, int height) {
    SDL_SetWindowSize(impl_->window, width, height);
    // Done at once, so code that runs before the next PumpEvents already sees the new size.
    impl_->updateScreenSize();
}

void DesktopFrontEnd::QueueTap(float canvasX, float canvasY) {
    const desktop::Letterbox box = impl_->windowBox();
    // The reverse of toCanvas: with a left bar of 160 and a scale of 1, canvas x 100 becomes
    // window x 260. The box is the one at queueing time, so a resize before the next PumpEvents
    // would shift the tap.
    const int x = int(box.x + canvasX * box.scale()), y = int(box.y + canvasY * box.scale());
    const Uint32 id = SDL_GetWindowID(impl_->window);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
    // Both events are normally handled in one PumpEvents, so DesktopInput's finger is up again
    // before ApplyInput: a queued tap clicks the UI but does not hold a driving button.
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        e = {};
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}

void DesktopFrontEnd::QueueText(const std::string& utf8) {
    // SDL carries typed text in pieces of at most 31 bytes, never splitting a character.
    for (size_t at = 0; at < utf8.size();) {
        size_t n = std::min<size_t>(utf8.size() - at, sizeof(SDL_TextInputEvent::text) - 1);
        while (n > 0 && at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80) --n;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(impl_->window);
        std::copy_n(utf8.data() + at, n, e.text.text);
        SDL_PushEvent(&e);
        at += n;
    }
}

void DesktopFrontEnd::IdleIfHidden() {
    // With a null event SDL leaves what arrived in the queue, so the wait ends early on input and
    // the next PumpEvents still gets it.
    if (impl_->hidden) SDL_WaitEventTimeout(nullptr, 16);
}

const DesktopFrontEnd::FrameStats& DesktopFrontEnd::lastFrame() const { return impl_->stats; }

std::string DesktopFrontEnd::Draw(const std::filesystem::path& screenshot) {
    Impl& d = *impl_;
    if (d.audio) d.audio->Update();
    engine::BuildDrawList(d.drawList);
    // The UI answers the pointer as it was drawn; the next events test against this frame.
    d.pointer.SetFrame(d.drawList.ui);

    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(d.window, &w, &h);
    const desktop::Letterbox box = desktop::Letterbox::Fit(float(w), float(h));
    const int vw = int(box.width + 0.5f), vh = int(box.height + 0.5f);
    if (d.hidden || vw < 1 || vh < 1) {
        // Zeroes the counts, so lastFrame() does not report an older frame's draw calls.
        d.stats = {};
        return screenshot.empty() ? "" : "the window is minimised: there is no frame to save";
    }
    // Taking vy from the rounded vh keeps bars and canvas adding up to h. With h = 801, vh = 720
    // and box.y = 40.5, the top bar is 41 rows and vy is 40.
    const int vx = int(box.x + 0.5f), vy = h - vh - int(box.y + 0.5f);  // GL counts rows from the bottom

    // The scissor also limits glClear, so it must be off here or the bars would keep old pixels.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // the letterbox bars
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    d.world->Draw(d.drawList, vx, vy, vw, vh);
    d.stats.worldDrawCalls = d.world->drawCalls();

    const double now = engine::Time::realtimeSinceStartup;
    // Set again so that the UI pass does not depend on the scissor state the world renderer leaves
    // behind.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    d.ui->Begin(vx, vy, vw, vh);
    d.ui->Draw(d.drawList.ui, d.pointer, now);
    // Drawn inside the same Begin/End after the UI, so the ads lie on top and count towards
    // uiDrawCalls.
    d.ads.Draw(*d.ui, d.mouse, now);
    d.ui->End();
    d.stats.uiDrawCalls = d.ui->drawCalls();
    glDisable(GL_SCISSOR_TEST);

    std::string error;
    // Must come before the swap, after which the back buffer's contents are undefined. It saves
    // the whole drawable, bars included, and a failed save still lets the frame be shown.
    if (!screenshot.empty()) error = d.screenshot(screenshot, w, h);
    SDL_GL_SwapWindow(d.window);
    return error;
}
