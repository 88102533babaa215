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
    // Needs a current OpenGL 3.3 core context (and keeps needing it: GL objects are freed in the
    // destructor). Null with `error` set to one line when there is no such context or the
    // shaders or buffers cannot be made.
    static std::unique_ptr<WorldRenderer> Create(std::string& error);
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Draws the sky and the world lists of `list` into the current viewport (x, y, width,
    // height in pixels, into the bound framebuffer); with no camera in the list it clears the
    // viewport to black. Leaves depth testing and the scissor off and alpha blending on, ready
    // for the UI.
    void Draw(const engine::DrawList& list, int x, int y, int width, int height);
    // GL draw calls of the last Draw (a stretch of a reduced resolution counts as one).
    int drawCalls() const;

    // The fraction of the viewport's width and height the world is drawn at, then stretched
    // over the viewport (the UI drawn afterwards stays sharp). 0.25..1 (others are clamped;
    // not a number is 1); 1 by default. The stretch is itself a full-viewport pass, so on a
    // software rasteriser only a half or so saves time.
    void setResolutionScale(float fraction);
    float resolutionScale() const;

    // What the last Draw drew, for benchmarks and tests.
    struct Stats {
        int drawCalls = 0;
        int shapes = 0;            // instances after culling
        int shapeTriangles = 0;
        int terrainTriangles = 0;  // after tile culling and level of detail
        int particles = 0;
    };
    const Stats& stats() const;

private:
    struct Impl;
    explicit WorldRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
