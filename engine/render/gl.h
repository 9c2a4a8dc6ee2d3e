// The OpenGL entry points the renderer uses. Linked through the vendor-neutral dispatch library,
// so the same calls reach a windowed (GLX) or offscreen (EGL) context; in the browser, WebGL2.
#pragma once

#ifdef GW_GLES
// The browser build: OpenGL ES 3.0, which the renderer's calls keep to.
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

#include <string>

namespace engine::render {

// Compiles one shader stage from a version line and a body. On refusal returns 0 and sets
// `error` to the driver's log.
GLuint compileShader(GLenum stage, const char* version, const char* body, std::string& error);

} // namespace engine::render
