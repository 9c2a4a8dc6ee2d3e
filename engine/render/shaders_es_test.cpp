// The renderer's shaders compile and link as GLSL ES 3.00 too, so a phone build needs nothing
// but the version line. Needs an OpenGL ES 3.0 context (Mesa offers one offscreen); skipped
// where none can be made.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "engine/render/gl.h"
#include "engine/render/shaders.h"

namespace {

using namespace engine::render;

// Builds each row of the shader table in a hidden window's ES 3.0 context, compiling both stages
// and then linking them. Compiler and linker logs go into the failure messages along with the
// program's name. A machine without video or such a context skips the test instead of failing it.
TEST(Shaders, EveryProgramBuildsAsGlslEs300) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* display = std::getenv("DISPLAY");
        // The hint has to come before SDL starts video, since the driver is picked then.
        if (!(display && *display)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* w = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!c) {
        if (w) SDL_DestroyWindow(w);
        GTEST_SKIP() << "no OpenGL ES 3.0 context: " << SDL_GetError();
    }
    for (const shaders::ProgramSource& p : shaders::kPrograms) {
        std::string log;
        GLuint v = compileShader(GL_VERTEX_SHADER, shaders::kEsVersion, p.vertex, log);
        EXPECT_NE(v, 0u) << p.name << " vertex: " << log;
        GLuint f = compileShader(GL_FRAGMENT_SHADER, shaders::kEsVersion, p.fragment, log);
        EXPECT_NE(f, 0u) << p.name << " fragment: " << log;
        // A failed stage is already reported; linking would only add a second error, so go on to
        // the next program.
        if (!v || !f) continue;
        GLuint prog = glCreateProgram();
        glAttachShader(prog, v);
        glAttachShader(prog, f);
        glLinkProgram(prog);
        GLint ok = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        char text[2048] = {};
        glGetProgramInfoLog(prog, sizeof text, nullptr, text);
        EXPECT_TRUE(ok) << p.name << ": " << text;
        glDeleteProgram(prog);
        glDeleteShader(v);
        glDeleteShader(f);
    }
    // The context goes before the window it was made for.
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
}

} // namespace
