// Atlas: shelf packing into one RGBA texture, a pixel of gap between pictures so linear filtering
// never reads a neighbour.
#include "app/desktop/ui/atlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

namespace desktop {

namespace {
// Packs pictures left to right in rows of one texture and returns each one's place as texture
// coordinates. Add moves a cursor forward; Keep sets the floor that Clear rewinds it to, so kept
// rows survive while the space after them is reused.
constexpr int kGap = 1;
}

Atlas::Atlas(int size) : size_(size) {
    const std::vector<uint8_t> clear(size_t(size) * size_t(size) * 4, 0);
    id_ = QuadBatch::MakeTexture(size, size, clear.data()).id;
}

Atlas::~Atlas() {
    if (id_) glDeleteTextures(1, &id_);
}

std::optional<Texture> Atlas::Add(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || width > size_ || height > size_) return std::nullopt;
    if (x_ + width > size_) {  // next row
        x_ = 0;
        y_ += rowHeight_ + kGap;
        rowHeight_ = 0;
    }
    if (y_ + height > size_) return std::nullopt;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x_, y_, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const float s = float(size_);
    Texture t{id_, width, height, float(x_) / s, float(y_) / s, float(x_ + width) / s, float(y_ + height) / s};
    x_ += width + kGap;
    rowHeight_ = std::max(rowHeight_, height);
    return t;
}

void Atlas::Keep() {
    // Closes the current row even if half full, since Clear rewinds to the start of a row: after
    // one row 20 high, y_ and keptY_ are 21.
    y_ += rowHeight_ + kGap;
    x_ = 0;
    rowHeight_ = 0;
    keptY_ = y_;
}

void Atlas::Clear() {
    x_ = 0;
    y_ = keptY_;
    rowHeight_ = 0;
}

}  // namespace desktop
