// A hidden window's OpenGL 3.3 core context drawing into an off-screen framebuffer, for the world
// renderer's tests and benchmark (no SDL or GL types in this header).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace desktop {

class OffscreenGl {
public:
    // Null with `error` set to one line when there is no display or no OpenGL 3.3 core context.
    // The context stays current on this thread while the object lives.
    static std::unique_ptr<OffscreenGl> Create(int width, int height, std::string& error);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The driver's name for itself ("llvmpipe (LLVM 15.0.6, 256 bits)").
    std::string renderer() const;
    // Waits for the GPU (or the software rasteriser) to finish what has been drawn.
    void Finish() const;
    // RGBA bytes of the framebuffer, top row first.
    std::vector<std::uint8_t> ReadPixels() const;
    // Writes the framebuffer as a binary PPM (convert it to PNG to view it); false if it cannot.
    bool SavePpm(const std::string& path) const;

private:
    struct Impl;
    OffscreenGl(std::unique_ptr<Impl> impl, int width, int height);
    std::unique_ptr<Impl> impl_;
    int width_, height_;
};

}  // namespace desktop
