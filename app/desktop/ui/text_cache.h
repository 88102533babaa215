// TextCache: UI texts rasterised once by SDL2_ttf into GL textures, kept while they are in use.
#pragma once

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/desktop/ui/quad_batch.h"

typedef struct _TTF_Font TTF_Font;

namespace desktop {

class TextCache {
public:
    // The regular face; the bold one is looked for beside it ("DejaVuSans.ttf" ->
    // "DejaVuSans-Bold.ttf"), else the regular face is emboldened. Null with `error` filled when
    // the regular face cannot be read.
    static std::unique_ptr<TextCache> Open(const std::filesystem::path& regular, std::string& error);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // White text (tinted when drawn) at `pixelSize`; lines break at '\n'. The same text, size and
    // weight reuse their texture; the least recently used go once more than kCapacity are held.
    // An id of 0 when nothing could be drawn (an empty text, a face that refuses the size).
    Texture Get(std::string_view text, int pixelSize, bool bold);

    // Frees the textures pushed out during the frame; they may still be queued in the batch
    // until it flushed, so call after the frame was drawn.
    void EndFrame();

    static constexpr size_t kCapacity = 512;
    // Textures made since Open: a test of the cache, and the bench's proof nothing re-rasterises.
    int rasterised() const { return rasterised_; }
    size_t size() const { return entries_.size(); }

private:
    TextCache() = default;
    TTF_Font* font(int pixelSize, bool bold);

    struct Entry {
        Texture texture;
        std::list<std::string>::iterator age;
    };
    std::filesystem::path regular_, bold_;
    std::unordered_map<int, TTF_Font*> fonts_;  // by pixel size, bold ones negative
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> ages_;  // most recently used first
    std::vector<Texture> retired_;
    int rasterised_ = 0;
};

}  // namespace desktop
