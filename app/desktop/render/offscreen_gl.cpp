// Hidden SDL window, OpenGL 3.3 core context and an off-screen colour and depth framebuffer.
#include "app/desktop/render/offscreen_gl.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>

namespace desktop {

// Sets up an OpenGL context without a visible window and reads back what is drawn into its
// framebuffer. Create fills an Impl step by step, and an early return destroys the partial Impl,
// which undoes just the steps that were reached. A finished object takes over the Impl, and
// ReadPixels and SavePpm then work from its framebuffer at the size given to Create. The GL calls
// act on the current context, so this one must be current whenever they run or the object is
// destroyed.
struct OffscreenGl::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint framebuffer = 0, colour = 0, depth = 0;
    // Set only after SDL_InitSubSystem succeeds, so that each successful start is matched by one
    // quit.
    bool ownsVideo = false;

    ~Impl() {
        // Teardown runs in reverse order of creation: the GL objects need the context, and the
        // context needs its window. Names still 0 after a partial setup are ignored by GL.
        if (context) {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(1, &colour);
            glDeleteRenderbuffers(1, &depth);
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

std::unique_ptr<OffscreenGl> OffscreenGl::Create(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "an off-screen framebuffer needs a positive size";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for OpenGL: ") + SDL_GetError();
        return nullptr;
    }
    impl->ownsVideo = true;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    impl->window = SDL_CreateWindow("mudroad offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!impl->window) {
        error = std::string("no window for OpenGL: ") + SDL_GetError();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // Epoxy packs the version as major * 10 + minor: 3.3 is 33, and a 3.2 context gives 32, is
    // refused and is reported as "3.2".
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        error = "no OpenGL 3.3 core context: the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    glGenFramebuffers(1, &impl->framebuffer);
    // Stays bound after Create returns, so drawing lands here until other code binds another
    // framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, impl->framebuffer);
    glGenRenderbuffers(1, &impl->colour);
    glBindRenderbuffer(GL_RENDERBUFFER, impl->colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, impl->colour);
    glGenRenderbuffers(1, &impl->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, impl->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, impl->depth);
    // Checked only once both attachments are in place, since a framebuffer without any is
    // incomplete.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the off-screen framebuffer is incomplete";
        return nullptr;
    }
    return std::unique_ptr<OffscreenGl>(new OffscreenGl(std::move(impl), width, height));
}

OffscreenGl::OffscreenGl(std::unique_ptr<Impl> impl, int width, int height) : impl_(std::move(impl)), width_(width), height_(height) {}
OffscreenGl::~OffscreenGl() = default;

std::string OffscreenGl::renderer() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

void OffscreenGl::Finish() const { glFinish(); }

std::vector<std::uint8_t> OffscreenGl::ReadPixels() const {
    std::vector<std::uint8_t> rows(size_t(width_) * size_t(height_) * 4);
    // Other code may have changed the binding since Create. The read binding is left on this
    // framebuffer afterwards.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom row first.
    std::vector<std::uint8_t> out(rows.size());
    const size_t stride = size_t(width_) * 4;
    // Flips the image: with a height of 3, output row 0 comes from GL row 2, row 1 from row 1 and
    // row 2 from row 0.
    for (int y = 0; y < height_; ++y)
        std::copy_n(rows.begin() + std::ptrdiff_t(size_t(height_ - 1 - y) * stride), stride, out.begin() + std::ptrdiff_t(size_t(y) * stride));
    return out;
}

bool OffscreenGl::SavePpm(const std::string& path) const {
    const std::vector<std::uint8_t> rgba = ReadPixels();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", width_, height_);
    // PPM has no alpha channel, so three of each pixel's four bytes are written.
    for (size_t i = 0; i < rgba.size(); i += 4) std::fwrite(&rgba[i], 1, 3, f);
    return std::fclose(f) == 0;
}

}  // namespace desktop
