// TextCache: UI texts rasterised once by SDL2_ttf into the UI's atlas, kept while there is room.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <functional>

#include "app/desktop/ui/atlas.h"
#include "app/desktop/ui/quad_batch.h"

typedef struct _TTF_Font TTF_Font;

namespace desktop {

class TextCache {
public:
    // The regular face; the bold one is looked for beside it ("DejaVuSans.ttf" ->
    // "DejaVuSans-Bold.ttf"), else the regular face is emboldened. Null with `error` filled when
    // the regular face cannot be read. Texts go into `atlas`; when it is full, `beforeClear` runs
    // (draw what is queued) and every text is made again as it is next asked for.
    static std::unique_ptr<TextCache> Open(const std::filesystem::path& regular, Atlas& atlas, std::function<void()> beforeClear,
                                           std::string& error);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // White text (tinted when drawn) at `pixelSize`; lines break at '\n'. The same text, size and
    // weight reuse their picture. An id of 0 when nothing could be drawn (an empty text, a face
    // that refuses the size, a text larger than the atlas).
    Texture Get(std::string_view text, int pixelSize, bool bold);

    // Texts rasterised since Open: the bench's proof nothing is made again each frame.
    int rasterised() const { return rasterised_; }
    size_t size() const { return entries_.size(); }

private:
    TextCache() = default;
    TTF_Font* font(int pixelSize, bool bold);

    std::filesystem::path regular_, bold_;
    Atlas* atlas_ = nullptr;
    std::function<void()> beforeClear_;
    std::unordered_map<int, TTF_Font*> fonts_;  // by pixel size, bold ones negative
    std::unordered_map<std::string, Texture> entries_;
    int rasterised_ = 0;
};

}  // namespace desktop
