// WorldRenderer (clears to the sky colour only, for now).
#include "app/desktop/render/world_renderer.h"

#include <epoxy/gl.h>

#include "engine/render/draw_list.h"

namespace desktop {

struct WorldRenderer::Impl {
    int drawCalls = 0;
};

std::unique_ptr<WorldRenderer> WorldRenderer::Create(std::string&) {
    return std::unique_ptr<WorldRenderer>(new WorldRenderer(std::make_unique<Impl>()));
}
WorldRenderer::WorldRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WorldRenderer::~WorldRenderer() = default;

void WorldRenderer::Draw(const engine::DrawList& list, int x, int y, int width, int height) {
    glViewport(x, y, width, height);
    const auto& sky = list.sky.skyColor;
    if (list.hasCamera) glClearColor(sky.r, sky.g, sky.b, 1.0f);
    else glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    impl_->drawCalls = 0;
}

int WorldRenderer::drawCalls() const { return impl_->drawCalls; }

}  // namespace desktop
