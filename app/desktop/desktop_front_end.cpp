// The SDL window: draws the UI items of the engine's draw list over a plain background.
#include "app/desktop/desktop_front_end.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <list>
#include <unordered_map>
#include <vector>

#include "app/desktop/audio/desktop_audio.h"
#include "app/desktop/input/desktop_input.h"
#include "engine/application.h"
#include "engine/render/draw_list.h"
#include "engine/ui/button.h"

namespace {

constexpr int kCanvasWidth = 1280;
constexpr int kCanvasHeight = 720;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr size_t kTextCacheSize = 256;  // rendered text textures kept between frames

SDL_Rect toScreen(const engine::CanvasRect& r) {
    return {int(r.x), int(kCanvasHeight - (r.y + r.h)), int(r.w), int(r.h)};
}

Uint8 channel(float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

struct DesktopFrontEnd::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unordered_map<int, TTF_Font*> fonts;  // by point size

    struct CachedText {
        SDL_Texture* texture;
        int w, h;
        std::list<std::string>::iterator age;
    };
    std::unordered_map<std::string, CachedText> texts;
    std::list<std::string> ages;  // most recently used first

    desktop::DesktopInput input;
    std::unique_ptr<desktop::DesktopAudio> audio;  // null: no audio device, the game plays silent
    engine::DrawList drawList;  // rebuilt every frame, its storage kept
    // Buttons drawn this frame, bottom to top, for hit-testing clicks.
    std::vector<std::pair<SDL_Rect, engine::Ref<engine::Button>>> buttons;

    ~Impl() {
        for (auto& [key, t] : texts) SDL_DestroyTexture(t.texture);
        for (auto& [size, font] : fonts) TTF_CloseFont(font);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        TTF_Quit();
        SDL_Quit();
    }

    TTF_Font* font(int size) {
        size = std::clamp(size, 8, 96);
        auto it = fonts.find(size);
        if (it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(kFontPath, size);
        fonts[size] = f;
        return f;
    }

    CachedText* text(const engine::UiItem& t) {
        const engine::Color& c = t.color;
        std::string key = std::to_string(t.fontSize) + "|" + std::to_string(channel(c.r)) + "," + std::to_string(channel(c.g)) +
                          "," + std::to_string(channel(c.b)) + "|";
        key.append(t.text);
        if (auto it = texts.find(key); it != texts.end()) {
            ages.splice(ages.begin(), ages, it->second.age);
            return &it->second;
        }
        TTF_Font* f = font(t.fontSize);
        if (!f) return nullptr;
        std::string utf8(t.text);
        SDL_Surface* surface = TTF_RenderUTF8_Blended(f, utf8.c_str(), {channel(c.r), channel(c.g), channel(c.b), 255});
        if (!surface) return nullptr;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
        CachedText entry{texture, surface->w, surface->h, {}};
        SDL_FreeSurface(surface);
        if (!texture) return nullptr;
        if (texts.size() >= kTextCacheSize) {
            auto oldest = texts.find(ages.back());
            SDL_DestroyTexture(oldest->second.texture);
            texts.erase(oldest);
            ages.pop_back();
        }
        ages.push_front(key);
        entry.age = ages.begin();
        return &texts.emplace(key, entry).first->second;
    }

    void fill(const SDL_Rect& r, float fraction, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
        SDL_SetRenderDrawColor(renderer, red, green, blue, alpha);
        SDL_Rect filled = r;
        filled.w = int(r.w * fraction);
        SDL_RenderFillRect(renderer, &filled);
    }

    void drawText(const engine::UiItem& item, const SDL_Rect& screen) {
        if (item.text.empty()) return;
        if (CachedText* cached = text(item)) {
            SDL_Rect at{screen.x + (screen.w - cached->w) / 2, screen.y + (screen.h - cached->h) / 2, cached->w, cached->h};
            SDL_RenderCopy(renderer, cached->texture, nullptr, &at);
        }
    }

    void drawUi(const engine::UiItem& item) {
        SDL_Rect screen = toScreen(item.rect);
        const engine::Color& c = item.color;
        switch (item.kind) {
            case engine::UiKind::Image: fill(screen, item.fill, channel(c.r), channel(c.g), channel(c.b), channel(c.a)); break;
            case engine::UiKind::Slider:
                fill(screen, 1.0f, 60, 60, 60, 255);
                fill(screen, item.fill, 140, 190, 70, 255);
                break;
            case engine::UiKind::Button:
                if (auto* button = dynamic_cast<engine::Button*>(item.element.get())) buttons.emplace_back(screen, button);
                SDL_SetRenderDrawColor(renderer, 240, 230, 200, 255);
                SDL_RenderDrawRect(renderer, &screen);
                break;
            case engine::UiKind::InputField:
            {
                fill(screen, 1.0f, 245, 240, 225, 255);
                engine::UiItem dark = item;  // the field's text, dark on its light box
                dark.color = {0.1f, 0.1f, 0.1f, 1.0f};
                drawText(dark, screen);
                break;
            }
            case engine::UiKind::Toggle:
                SDL_SetRenderDrawColor(renderer, 240, 230, 200, 255);
                SDL_RenderDrawRect(renderer, &screen);
                if (item.fill > 0) {
                    SDL_Rect mark{screen.x + screen.w / 4, screen.y + screen.h / 4, screen.w / 2, screen.h / 2};
                    SDL_RenderFillRect(renderer, &mark);
                }
                break;
            case engine::UiKind::Text: drawText(item, screen); break;
        }
    }
};

std::unique_ptr<DesktopFrontEnd> DesktopFrontEnd::Open(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for the window: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (TTF_Init() != 0) {
        error = std::string("the font library did not start: ") + TTF_GetError();
        return nullptr;
    }
    impl->window = SDL_CreateWindow("Mudroad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kCanvasWidth, kCanvasHeight,
                                    SDL_WINDOW_RESIZABLE);
    if (!impl->window) {
        error = std::string("the window could not be opened: ") + SDL_GetError();
        return nullptr;
    }
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) {
        error = std::string("no renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RenderSetLogicalSize(impl->renderer, kCanvasWidth, kCanvasHeight);
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
    if (!impl->font(24)) {
        error = std::string("the font ") + kFontPath + " could not be read (Debian package fonts-dejavu-core)";
        return nullptr;
    }
    std::string audioError;
    impl->audio = desktop::DesktopAudio::Open(audioError);
    if (!impl->audio) std::fprintf(stderr, "mudroad: %s; playing without sound.\n", audioError.c_str());
    return std::unique_ptr<DesktopFrontEnd>(new DesktopFrontEnd(std::move(impl)));
}

DesktopFrontEnd::DesktopFrontEnd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DesktopFrontEnd::~DesktopFrontEnd() = default;

bool DesktopFrontEnd::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type != SDL_QUIT && impl_->input.HandleEvent(event)) continue;
        switch (event.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    SDL_Point p{event.button.x, event.button.y};
                    for (auto it = impl_->buttons.rbegin(); it != impl_->buttons.rend(); ++it)
                        if (SDL_PointInRect(&p, &it->first)) {
                            if (engine::Button* b = it->second.get()) b->Click();
                            break;
                        }
                }
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine::Application::SetFocus(true);
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine::Application::SetFocus(false);
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) engine::Application::SetPause(true);
                if (event.window.event == SDL_WINDOWEVENT_RESTORED) engine::Application::SetPause(false);
                break;
            default: break;
        }
    }
    return true;
}

void DesktopFrontEnd::ApplyInput() { impl_->input.ApplyToGame(); }

bool DesktopFrontEnd::Draw(const std::filesystem::path& screenshot) {
    if (impl_->audio) impl_->audio->Update();
    engine::BuildDrawList(impl_->drawList);
    const engine::DrawList& list = impl_->drawList;
    // The world is not drawn yet: with a camera the sky colour stands for it, else mud brown.
    if (list.hasCamera)
        SDL_SetRenderDrawColor(impl_->renderer, channel(list.sky.skyColor.r), channel(list.sky.skyColor.g), channel(list.sky.skyColor.b), 255);
    else
        SDL_SetRenderDrawColor(impl_->renderer, 58, 44, 30, 255);
    SDL_RenderClear(impl_->renderer);
    impl_->buttons.clear();
    for (const engine::UiItem& item : impl_->drawList.ui) impl_->drawUi(item);
    bool saved = true;
    if (!screenshot.empty()) {
        // Read back before presenting: the back buffer's contents are undefined afterwards.
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        saved = surface &&
                SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0 &&
                SDL_SaveBMP(surface, screenshot.c_str()) == 0;
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_RenderPresent(impl_->renderer);
    return saved;
}
