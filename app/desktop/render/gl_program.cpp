// GLSL compile and link with the driver's log turned into one error line.
#include "app/desktop/render/gl_program.h"

#include <algorithm>
#include <vector>

namespace desktop {

namespace {

// Builds a GLSL program in two stages and boils any failure down to one line of text. BuildProgram
// runs each source through compile, links the two shaders and returns the program, or 0 with the
// error filled in. Driver logs pass through firstLine, which strips trailing newlines first, so a
// log of only newlines gets the fallback text and "bad type\nbad call\n" becomes "bad type".
std::string firstLine(std::string log) {
    while (!log.empty() && (log.back() == '\n' || log.back() == '\0')) log.pop_back();
    if (auto nl = log.find('\n'); nl != std::string::npos) log.resize(nl);
    return log.empty() ? "no message from the driver" : log;
}

GLuint compile(GLenum kind, const char* source, std::string& log) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so a driver that reports length 0 still leaves a valid empty
    // string to read.
    std::vector<char> text(size_t(std::max(length, 1)));
    glGetShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
    log = firstLine(text.data());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
    std::string log;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) {
        error = std::string("the ") + name + " vertex shader does not compile: " + log;
        return 0;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        // The vertex shader already exists here and would leak without this.
        glDeleteShader(vs);
        error = std::string("the ") + name + " fragment shader does not compile: " + log;
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion, so the program keeps both until it is
    // deleted itself, on success and failure alike.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(size_t(std::max(length, 1)));
    glGetProgramInfoLog(program, GLsizei(text.size()), nullptr, text.data());
    glDeleteProgram(program);
    error = std::string("the ") + name + " program does not link: " + firstLine(text.data());
    return 0;
}

}  // namespace desktop
