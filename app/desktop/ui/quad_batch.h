// QuadBatch: textured, tinted rectangles in canvas units through one OpenGL 3.3 core program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace desktop {

// A picture in a GL texture: its size in pixels and where it lies in the texture (0..1, v down);
// id 0 is the batch's plain white.
struct Texture {
    unsigned id = 0;
    int width = 0, height = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class QuadBatch {
public:
    // Needs a current OpenGL 3.3 core context; null with `error` filled when the program fails.
    static std::unique_ptr<QuadBatch> Create(std::string& error);
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // Starts a frame drawn into the viewport (x, y, width, height in framebuffer pixels, y up)
    // that shows the 1280x720 canvas; blending on, depth off.
    void Begin(int x, int y, int width, int height);
    // A rectangle in canvas units (y up), tinted by `color`, showing the part (u0, v0)..(u1, v1)
    // of the picture `texture` (0..1 of the picture, v down). Consecutive quads of one GL texture
    // share a draw call.
    void Quad(float x, float y, float w, float h, const engine::Color& color, Texture texture = {},
              float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
    void Rect(float x, float y, float w, float h, const engine::Color& color) { Quad(x, y, w, h, color); }
    // A frame of `thickness` canvas units inside the rectangle.
    void Outline(float x, float y, float w, float h, float thickness, const engine::Color& color);
    void Flush();
    // Plain rectangles sample this white picture (a white block in the UI's atlas, so they join
    // the texts' draw calls); by default a 1x1 texture of the batch's own.
    void SetWhite(const Texture& white) { white_ = white; }
    // Draw calls since Begin.
    int drawCalls() const { return drawCalls_; }
    // Canvas units per framebuffer pixel of the current viewport.
    float pixelScale() const { return pixelScale_; }

    // A texture from RGBA8 pixels (rows top to bottom); `smooth` filters linearly.
    static Texture MakeTexture(int width, int height, const uint8_t* rgba, bool smooth = true);
    static void FreeTexture(Texture& texture);

private:
    QuadBatch() = default;
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ownWhite_ = 0;
    Texture white_;
    int projection_ = -1;
    unsigned current_ = 0;
    std::vector<Vertex> vertices_;
    int drawCalls_ = 0;
    float pixelScale_ = 1;
};

}  // namespace desktop
