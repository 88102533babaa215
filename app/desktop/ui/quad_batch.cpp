// QuadBatch: one shader, one growing vertex buffer, one draw call per run of quads on one texture.
#include "app/desktop/ui/quad_batch.h"

#include <epoxy/gl.h>

namespace desktop {

namespace {

// Turns rectangles in canvas units into textured, tinted triangles for OpenGL. Create builds the
// program, the vertex layout and a white texture; a frame then runs Begin, a series of Quad, Rect
// or Outline calls, and a closing Flush. Quad appends to vertices_ and flushes by itself when the
// texture differs from current_, so quads reach the screen in the order they were asked for.
// Without the closing Flush the last run stays undrawn, and the next Begin discards it.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 canvas;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = uv;
    vColor = color;
    gl_Position = vec4(position / canvas * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D image;
out vec4 fragment;
void main() { fragment = texture(image, vUv) * vColor; }
)";

// Returns 0 on failure, a value GL does not use for a valid shader, so callers can test the handle
// alone. The log keeps at most 511 characters; GL cuts a longer one and ends it with a null.
unsigned compile(GLenum kind, const char* source, std::string& error) {
    unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("the UI shader did not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::unique_ptr<QuadBatch> QuadBatch::Create(std::string& error) {
    std::unique_ptr<QuadBatch> batch(new QuadBatch());
    unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return nullptr;
    unsigned fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    // From here the batch owns the program: when linking fails, returning null destroys the batch
    // and its destructor deletes it.
    batch->program_ = glCreateProgram();
    glAttachShader(batch->program_, vs);
    glAttachShader(batch->program_, fs);
    glLinkProgram(batch->program_);
    // Deleting an attached shader just marks it; GL frees it when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(batch->program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "the UI shader program did not link";
        return nullptr;
    }
    batch->projection_ = glGetUniformLocation(batch->program_, "canvas");
    glGenVertexArrays(1, &batch->vao_);
    glGenBuffers(1, &batch->vbo_);
    glBindVertexArray(batch->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, batch->vbo_);
    // The VAO records the buffer bound at each pointer call, so vbo_ must be bound first.
    // Locations 0, 1 and 2 match the layout lines of the vertex shader.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    batch->white_ = MakeTexture(1, 1, white, false);
    // SetWhite can replace white_ with a picture the batch does not own; this separate id keeps
    // the destructor on the batch's own texture.
    batch->ownWhite_ = batch->white_.id;
    batch->vertices_.reserve(6 * 512);
    return batch;
}

QuadBatch::~QuadBatch() {
    if (ownWhite_) glDeleteTextures(1, &ownWhite_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

void QuadBatch::Begin(int x, int y, int width, int height) {
    glViewport(x, y, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Premultiplied-free straight alpha: text and shapes carry coverage in alpha.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(projection_, 1280.0f, 720.0f);
    glActiveTexture(GL_TEXTURE0);
    drawCalls_ = 0;
    current_ = white_.id;
    vertices_.clear();
    // A viewport 1920 pixels wide gives about 0.667; a width of zero gives 1 instead of a division
    // by zero.
    pixelScale_ = width > 0 ? 1280.0f / float(width) : 1.0f;
}

void QuadBatch::Quad(float x, float y, float w, float h, const engine::Color& c, Texture texture, float u0, float v0, float u1, float v1) {
    if (w <= 0 || h <= 0 || c.a <= 0) return;
    const Texture& t = texture.id ? texture : white_;
    // The queue holds quads of one texture, so those waiting are drawn before current_ changes.
    if (t.id != current_) {
        Flush();
        current_ = t.id;
    }
    // From the picture's own 0..1 to where it lies in its texture.
    const float du = t.u1 - t.u0, dv = t.v1 - t.v0;
    // A picture at 0.25..0.5 of its texture, asked for from its middle (u0 = 0.5), starts at 0.25
    // + 0.5 * 0.25 = 0.375.
    u0 = t.u0 + u0 * du;
    u1 = t.u0 + u1 * du;
    v0 = t.v0 + v0 * dv;
    v1 = t.v0 + v1 * dv;
    // v runs down the image, y up the canvas: the top edge (y + h) takes v0.
    const Vertex a{x, y, u0, v1, c.r, c.g, c.b, c.a};
    const Vertex b{x + w, y, u1, v1, c.r, c.g, c.b, c.a};
    const Vertex d{x + w, y + h, u1, v0, c.r, c.g, c.b, c.a};
    const Vertex e{x, y + h, u0, v0, c.r, c.g, c.b, c.a};
    vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
}

// The sides leave out the height of both bars, so a translucent colour is not blended twice in the
// corners: h = 40 and t = 2 give sides 36 high. When h is 2t or less, Quad drops the sides.
void QuadBatch::Outline(float x, float y, float w, float h, float t, const engine::Color& c) {
    Rect(x, y, w, t, c);
    Rect(x, y + h - t, w, t, c);
    Rect(x, y + t, t, h - 2 * t, c);
    Rect(x + w - t, y + t, t, h - 2 * t, c);
}

void QuadBatch::Flush() {
    if (vertices_.empty()) return;
    glBindVertexArray(vao_);
    // The VAO does not hold the array buffer binding, so glBufferData needs it set again here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, current_);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    ++drawCalls_;
    vertices_.clear();
}

Texture QuadBatch::MakeTexture(int width, int height, const uint8_t* rgba, bool smooth) {
    Texture t{0, width, height, 0, 0, 1, 1};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // No mipmaps are uploaded and GL's default minifying filter expects them, so the texture would
    // be incomplete without an explicit filter.
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Queued quads hold just the id, so flush them before freeing their texture. The reset handle has
// id 0, which Quad draws as white.
void QuadBatch::FreeTexture(Texture& texture) {
    if (texture.id) glDeleteTextures(1, &texture.id);
    texture = {};
}

}  // namespace desktop
