// The game's window: an SDL2 window with an OpenGL 3.3 core context, or the same context on
// SDL's offscreen driver when there is no display (screenshots in CI).
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace engine::render {

struct WindowOptions {
    std::string title = "Groundwork";
    int width = 1280; // window size in screen units; the drawable may be larger on dense displays
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    int frameCap = 60; // frames per second when vsync is off or refused; 0 = uncapped
    // Without a display, draw into an offscreen surface instead of failing.
    bool allowOffscreen = false;
    // Ask for OpenGL ES 3.0 (a browser's WebGL2) instead of OpenGL 3.3 core.
    bool es = false;
};

enum class WindowError { None, NoDisplay, OldOpenGl, Failed };

class Window {
  public:
    // Opens the window and makes its context current. On failure returns nullptr and sets
    // `error` and `message` (one line, ready for the console).
    static std::unique_ptr<Window> open(const WindowOptions& options, WindowError& error,
                                        std::string& message);
    // A window of the given size for tests and benchmarks: no vsync, and an offscreen surface
    // where there is no display. On failure returns nullptr and sets `message`.
    static std::unique_ptr<Window> openOffscreen(int width, int height, std::string& message);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Pixels of the drawable surface (what the renderer draws), which may exceed the window's
    // size in screen units on a high-density display.
    int pixelWidth() const;
    int pixelHeight() const;
    // Drawable pixels per window unit (1 on ordinary displays, 2 on most dense ones).
    float pixelDensity() const;
    bool offscreen() const { return offscreen_; }
    bool vsync() const { return vsync_; }

    // Shows the frame; without vsync, waits so that frames come no faster than the cap.
    void present();
    void setTitle(const std::string& title);
    // Makes this window's context the current one (when a program holds more than one).
    void makeCurrent();
    SDL_Window* sdl() const { return window_; }
    const std::string& glVersion() const { return glVersion_; }

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool vsync_ = false;
    int frameCap_ = 0;
    int offscreenWidth_ = 0, offscreenHeight_ = 0;
    unsigned long long lastPresent_ = 0;
    std::string glVersion_;
};

} // namespace engine::render
