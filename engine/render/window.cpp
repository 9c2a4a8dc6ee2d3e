/*
 * Opens an SDL2 window with an OpenGL 3.3 core or ES 3.0 context, on a real display or on SDL's
 * offscreen driver, and paces the frames it shows. Window::open settles the video driver first,
 * because the window flags depend on it, then sets the context attributes, creates the window,
 * creates the context and checks the version it got. A failure on the way returns null, and the
 * half-built Window's destructor frees what exists so far. The offscreen flag recorded there later
 * decides how sizes are answered and whether present() swaps or waits.
 */
#include "engine/render/window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/render/gl.h"

namespace engine::render {

namespace {

bool isHeadlessDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL falls back to its offscreen driver by itself when no display answers; asking for a real
// driver first tells the two cases apart. Without a Wayland or X display in the environment
// there is nothing to ask (and asking Wayland prints a complaint of its own).
bool initVideo(bool allowOffscreen, bool& offscreen) {
    // The video subsystem is shared by the whole process, so a later window takes the driver
    // already running, and `offscreen` reports what that driver is.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        offscreen = isHeadlessDriver(SDL_GetCurrentVideoDriver());
        return true;
    }
    const bool chosen = envSet("SDL_VIDEODRIVER");
    if (!chosen && !envSet("WAYLAND_DISPLAY") && !envSet("DISPLAY")) {
        if (!allowOffscreen) return false;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        offscreen = true;
        return true;
    }
    // At least one of the three variables is set here. With no chosen driver and no Wayland
    // display it must be DISPLAY, so X11 is named outright.
    if (!chosen && !envSet("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && !isHeadlessDriver(SDL_GetCurrentVideoDriver())) {
        offscreen = false;
        return true;
    }
    // The first try may have succeeded on a headless driver. SDL counts initialisations, so
    // without this quit the next one would keep the running driver and the new hint would change
    // nothing.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!allowOffscreen) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    offscreen = true;
    return true;
}

} // namespace

std::unique_ptr<Window> Window::openOffscreen(int width, int height, std::string& message) {
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.allowOffscreen = true;
    o.vsync = false;
    WindowError ignored;
    return open(o, ignored, message);
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, WindowError& error, std::string& message) {
    error = WindowError::None;
    bool offscreen = false;
    if (!initVideo(options.allowOffscreen, offscreen)) {
        error = WindowError::NoDisplay;
        message = "no display found: run with --headless, or with --screenshot FILE to draw offscreen";
        return nullptr;
    }
    // The attributes come before SDL_CreateWindow, since the window's pixel format is chosen from
    // them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen && !offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (offscreen) flags |= SDL_WINDOW_HIDDEN;
    // The constructor is private, so std::make_unique cannot reach it. From here on the pointer
    // owns the window and context, which makes the early returns below release them.
    std::unique_ptr<Window> w(new Window());
    w->offscreen_ = offscreen;
    w->offscreenWidth_ = options.width;
    w->offscreenHeight_ = options.height;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) {
        error = WindowError::Failed;
        message = std::string("could not open the window: ") + SDL_GetError();
        return nullptr;
    }
    const char* needed = options.es ? "WebGL 2 (OpenGL ES 3.0)" : "OpenGL 3.3 core";
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = WindowError::OldOpenGl;
        message = std::string(needed) + " is needed and this system does not offer it (" + SDL_GetError() + ")";
        return nullptr;
    }
    // A context older than 3.0 does not know these two queries and leaves the zeros, which fail
    // the test below. On desktop, 3.2 is refused and 4.1 accepted; with `es`, 3.0 is enough.
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major < 3 || (major == 3 && minor < (options.es ? 0 : 3))) {
        error = WindowError::OldOpenGl;
        message = std::string(needed) + " is needed; this system offers " + std::to_string(major) + "." +
                  std::to_string(minor);
        return nullptr;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->glVersion_ = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
    // Adaptive vsync first, plain vsync next; a driver that refuses both gets the frame cap.
    w->vsync_ = false;
    if (options.vsync && !offscreen)
        w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else
        SDL_GL_SetSwapInterval(0);
    w->frameCap_ = options.frameCap;
    // The clock starts at opening, so the first present() has a moment to measure from.
    w->lastPresent_ = SDL_GetPerformanceCounter();
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for. Either may be null when open() gave up
    // halfway.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

int Window::pixelWidth() const {
    if (offscreen_) return offscreenWidth_;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    if (offscreen_) return offscreenHeight_;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

float Window::pixelDensity() const {
    if (offscreen_) return 1.0f;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // A drawable 2560 pixels wide in a window of 1280 units gives 2. A width of zero gives 1
    // instead of a division by zero.
    return w > 0 ? float(pixelWidth()) / float(w) : 1.0f;
}

void Window::present() {
    if (!offscreen_) SDL_GL_SwapWindow(window_);
    if (!vsync_ && frameCap_ > 0 && !offscreen_) {
        const Uint64 freq = SDL_GetPerformanceFrequency();
        // Counter ticks per frame: at 1,000,000,000 ticks a second and a cap of 60 this is
        // 16,666,666.
        const Uint64 frame = freq / Uint64(frameCap_);
        Uint64 now = SDL_GetPerformanceCounter();
        if (now - lastPresent_ < frame) {
            // The rest of the frame is cut to whole milliseconds: 10 ms into a frame of 16.67 ms
            // it sleeps 6 ms, and a rest under 1 ms is not slept at all.
            Uint32 ms = Uint32((frame - (now - lastPresent_)) * 1000 / freq);
            if (ms > 0) SDL_Delay(ms);
        }
        // Read again after the sleep, so the next frame is measured from the end of this one and
        // lost time is not made up by faster frames.
        lastPresent_ = SDL_GetPerformanceCounter();
    }
}

void Window::setTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

} // namespace engine::render
