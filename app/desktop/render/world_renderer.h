// WorldRenderer: draws the 3D world of an engine draw list through OpenGL 3.3 core.
#pragma once

#include <memory>
#include <string>

namespace engine {
struct DrawList;
}

namespace desktop {

class WorldRenderer {
public:
    // Needs a current OpenGL 3.3 core context. Null with `error` filled when the shaders or
    // buffers cannot be made.
    static std::unique_ptr<WorldRenderer> Create(std::string& error);
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Draws the sky and the world lists of `list` into the current viewport (x, y, width,
    // height in pixels); with no camera in the list it clears to black. Leaves depth testing off
    // and blending on, ready for the UI.
    void Draw(const engine::DrawList& list, int x, int y, int width, int height);
    // GL draw calls of the last Draw.
    int drawCalls() const;

private:
    struct Impl;
    explicit WorldRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
