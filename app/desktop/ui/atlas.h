// Atlas: one GL texture the UI packs its texts and shapes into, so a frame's UI draws in a few
// draw calls instead of one per text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/desktop/ui/quad_batch.h"

namespace desktop {

class Atlas {
public:
    // Needs a current GL context; `size` pixels square.
    explicit Atlas(int size = 2048);
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // Packs an RGBA8 picture (rows top to bottom); nothing when it does not fit in what is left.
    std::optional<Texture> Add(int width, int height, const uint8_t* rgba);
    // What is packed so far stays for good (the white block, the shapes); Clear keeps it.
    void Keep();
    // Forgets everything packed since Keep, so its space can be used again. The pixels stay
    // until overwritten: flush anything drawn with them first.
    void Clear();
    int size() const { return size_; }

private:
    int size_;
    unsigned id_ = 0;
    int x_ = 0, y_ = 0, rowHeight_ = 0;  // shelf packing: the current row's cursor and height
    int keptY_ = 0;                      // rows above this are kept
};

}  // namespace desktop
