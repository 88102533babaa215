// The SDL window: lays out RectTransforms in the 1280x720 reference canvas and draws images and texts.
#include "app/desktop/desktop_front_end.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <unordered_map>
#include <vector>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace {

constexpr int kCanvasWidth = 1280;
constexpr int kCanvasHeight = 720;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr size_t kTextCacheSize = 256;  // rendered text textures kept between frames

// A rectangle in canvas units, y up from the bottom edge as the reference canvas has it.
struct CanvasRect {
    float x, y, w, h;
};

CanvasRect layout(const engine::RectTransform* rt, const CanvasRect& parent) {
    if (!rt) return parent;
    float minX = parent.x + parent.w * rt->anchorMin.x, maxX = parent.x + parent.w * rt->anchorMax.x;
    float minY = parent.y + parent.h * rt->anchorMin.y, maxY = parent.y + parent.h * rt->anchorMax.y;
    float w = (maxX - minX) + rt->sizeDelta.x, h = (maxY - minY) + rt->sizeDelta.y;
    float pivotX = minX + (maxX - minX) * rt->pivot.x + rt->anchoredPosition.x;
    float pivotY = minY + (maxY - minY) * rt->pivot.y + rt->anchoredPosition.y;
    return {pivotX - w * rt->pivot.x, pivotY - h * rt->pivot.y, w, h};
}

SDL_Rect toScreen(const CanvasRect& r) {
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

    CachedText* text(const engine::Text& t) {
        const engine::Color& c = t.color;
        std::string key = std::to_string(t.fontSize) + "|" + std::to_string(channel(c.r)) + "," + std::to_string(channel(c.g)) +
                          "," + std::to_string(channel(c.b)) + "|" + t.text;
        if (auto it = texts.find(key); it != texts.end()) {
            ages.splice(ages.begin(), ages, it->second.age);
            return &it->second;
        }
        TTF_Font* f = font(t.fontSize);
        if (!f) return nullptr;
        SDL_Surface* surface = TTF_RenderUTF8_Blended(f, t.text.c_str(), {channel(c.r), channel(c.g), channel(c.b), 255});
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

    void drawObject(engine::GameObject& object, const CanvasRect& parent) {
        if (!object.alive() || !object.activeInHierarchy()) return;
        CanvasRect rect = layout(object.GetComponent<engine::RectTransform>(), parent);
        SDL_Rect screen = toScreen(rect);
        if (auto* image = object.GetComponent<engine::Image>(); image && image->enabled()) {
            const engine::Color& c = image->color;
            SDL_SetRenderDrawColor(renderer, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
            SDL_Rect filled = screen;
            filled.w = int(screen.w * image->fillAmount());
            SDL_RenderFillRect(renderer, &filled);
        }
        if (auto* slider = object.GetComponent<engine::Slider>(); slider && slider->enabled()) {
            float span = slider->maxValue - slider->minValue;
            float t = span > 0 ? (slider->value() - slider->minValue) / span : 0.0f;
            SDL_SetRenderDrawColor(renderer, 60, 60, 60, 255);
            SDL_RenderFillRect(renderer, &screen);
            SDL_Rect filled = screen;
            filled.w = int(screen.w * t);
            SDL_SetRenderDrawColor(renderer, 140, 190, 70, 255);
            SDL_RenderFillRect(renderer, &filled);
        }
        if (auto* button = object.GetComponent<engine::Button>(); button && button->enabled()) {
            buttons.emplace_back(screen, engine::Ref<engine::Button>(button));
            SDL_SetRenderDrawColor(renderer, 240, 230, 200, 255);
            SDL_RenderDrawRect(renderer, &screen);
        }
        if (auto* t = object.GetComponent<engine::Text>(); t && t->enabled() && !t->text.empty()) {
            if (CachedText* cached = text(*t)) {
                SDL_Rect at{screen.x + (screen.w - cached->w) / 2, screen.y + (screen.h - cached->h) / 2, cached->w, cached->h};
                SDL_RenderCopy(renderer, cached->texture, nullptr, &at);
            }
        }
        auto children = object.transform().children();
        for (engine::GameObject* child : children) drawObject(*child, rect);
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
    return std::unique_ptr<DesktopFrontEnd>(new DesktopFrontEnd(std::move(impl)));
}

DesktopFrontEnd::DesktopFrontEnd(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DesktopFrontEnd::~DesktopFrontEnd() = default;

bool DesktopFrontEnd::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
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

bool DesktopFrontEnd::Draw(const std::filesystem::path& screenshot) {
    SDL_SetRenderDrawColor(impl_->renderer, 58, 44, 30, 255);  // mud brown behind everything
    SDL_RenderClear(impl_->renderer);
    impl_->buttons.clear();
    engine::World& world = engine::World::Get();
    CanvasRect canvas{0, 0, float(kCanvasWidth), float(kCanvasHeight)};
    for (engine::Scene* scene : {&world.activeScene(), &world.persistentSet()}) {
        auto roots = scene->roots();
        for (engine::GameObject* root : roots) impl_->drawObject(*root, canvas);
    }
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
