// TextCache: SDL2_ttf faces by size, rendered strings packed into the atlas.
#include "app/desktop/ui/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace desktop {

// Renders strings with SDL2_ttf and keeps each picture in a shared atlas for reuse. Open checks
// the regular face by loading one size; Get then looks up the string, and on a miss takes a face
// from font, renders, repacks the pixels and adds them. When the atlas is full, queued drawing is
// finished and all cached strings are dropped. The atlas is held by pointer and must outlive the
// cache's use of it.
std::unique_ptr<TextCache> TextCache::Open(const std::filesystem::path& regular, Atlas& atlas, std::function<void()> beforeClear,
                                           std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("the font library did not start: ") + TTF_GetError();
        return nullptr;
    }
    std::unique_ptr<TextCache> cache(new TextCache());
    cache->regular_ = regular;
    cache->atlas_ = &atlas;
    cache->beforeClear_ = std::move(beforeClear);
    std::filesystem::path bold = regular;
    bold.replace_filename(regular.stem().string() + "-Bold" + regular.extension().string());
    // With an error code a missing bold file is a plain false instead of an exception, and bold_
    // stays empty.
    std::error_code ec;
    if (std::filesystem::is_regular_file(bold, ec)) cache->bold_ = bold;
    if (!cache->font(24, false)) {
        error = "the font " + regular.string() + " could not be read (Debian package fonts-dejavu-core)";
        return nullptr;
    }
    return cache;
}

TextCache::~TextCache() {
    // Faces must be closed while the library is still running, so this comes before TTF_Quit.
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
    TTF_Quit();
}

TTF_Font* TextCache::font(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    // The clamp keeps sizes at 4 or more, so the sign is free to mark bold.
    const int key = bold ? -pixelSize : pixelSize;
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const bool ownBoldFace = bold && !bold_.empty();
    TTF_Font* f = TTF_OpenFont((ownBoldFace ? bold_ : regular_).c_str(), pixelSize);
    // The style sticks to the opened face; regular text of this size has its own key and handle,
    // so it is unaffected.
    if (f && bold && !ownBoldFace) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    // A failed open is stored as null too, so that size is not tried again.
    fonts_[key] = f;
    return f;
}

// The returned place in the atlas holds until a later call has to clear it, so ask again each
// frame instead of keeping it.
Texture TextCache::Get(std::string_view text, int pixelSize, bool bold) {
    if (text.empty()) return {};
    std::string key = std::to_string(bold ? -pixelSize : pixelSize);
    key += '|';
    key.append(text);
    if (auto it = entries_.find(key); it != entries_.end()) return it->second;
    TTF_Font* f = font(pixelSize, bold);
    if (!f) return {};
    const std::string utf8(text);
    // Wrap length 0: lines break only where the text has a newline.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!rendered) return {};
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, as the texture upload
    // expects.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return {};
    // The texture wants tight rows.
    std::string pixels(size_t(rgba->w) * size_t(rgba->h) * 4, '\0');
    for (int row = 0; row < rgba->h; ++row)
        std::copy_n(static_cast<const char*>(rgba->pixels) + size_t(row) * size_t(rgba->pitch), size_t(rgba->w) * 4,
                    pixels.data() + size_t(row) * size_t(rgba->w) * 4);
    const int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    const auto* data = reinterpret_cast<const uint8_t*>(pixels.data());
    std::optional<Texture> packed = atlas_->Add(w, h, data);
    if (!packed) {
        // Full: start the texts over (what is queued is drawn first, it samples the old pixels).
        if (beforeClear_) beforeClear_();
        // The entries point at places the clear gives up, so they must go with it.
        entries_.clear();
        atlas_->Clear();
        packed = atlas_->Add(w, h, data);
        if (!packed) return {};
    }
    ++rasterised_;
    entries_.emplace(std::move(key), *packed);
    return *packed;
}

}  // namespace desktop

