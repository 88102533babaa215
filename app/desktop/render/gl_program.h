// Compiles and links the world renderer's GLSL programs, keeping the driver's message on failure.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace desktop {

// 0 with `error` set to one line naming the program and the driver's first complaint.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace desktop
