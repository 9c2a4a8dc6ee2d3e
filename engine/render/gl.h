// The OpenGL entry points the renderer uses. Linked through the vendor-neutral dispatch library,
// so the same calls reach a windowed (GLX) or offscreen (EGL) context.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
