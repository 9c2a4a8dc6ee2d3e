// The browser's loop (the WebAssembly build, in place of windowed.cpp): the page's canvas as the
// SDL window with a WebGL2 context, the same devices as the desktop, the browser's audio, and
// one frame per animation frame of the page. The progress store and the settings live under
// /data, which the page (web/platform.js) keeps in the browser's lasting storage.
//
// The page's debugging hook is here too: a few functions the page's scripts (and the browser
// test) call to find where the game has put a UI element, which scene runs and what the store
// holds.
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <spawn.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "app/devices.h"
#include "app/runner.h"
#include "engine/audio/install.h"
#include "engine/core/engine.h"
#include "engine/input/scripted_input.h"
#include "engine/render/install.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/terrain/quality.h"
#include "engine/ui/install.h"
#include "host/object.h"
#include "host/physics.h"
#include "host/ui.h"
#include "host/services.h"

namespace app {

namespace {

// The browser's view of the device, from the page: a phone is a touch-first device with a small
// screen; otherwise its threads and memory decide, as on the desktop.
EM_JS(int, browserIsPhone, (), {
    const coarse = typeof matchMedia == "function" && matchMedia("(pointer: coarse)").matches;
    const shortSide = Math.min(screen.width, screen.height);
    return coarse && shortSide < 900 ? 1 : 0;
});
EM_JS(int, browserThreads, (), { return navigator.hardwareConcurrency || 2; });
EM_JS(double, browserMemoryGb, (), { return navigator.deviceMemory || 4; });

// The page opens an address in a new tab; false when the browser blocked it.
EM_JS(int, browserOpen, (const char* address), {
    const w = window.open(UTF8ToString(address), "_blank", "noopener");
    return w === null ? 0 : 1;
});

// Tells the page that a frame of the scene has been drawn: it takes down its loading screen on
// the first one.
EM_JS(void, browserFrameShown, (const char* scene), {
    if (Module.onFrameShown) Module.onFrameShown(UTF8ToString(scene));
});

struct Run {
    engine::Engine* engine = nullptr;
    std::unique_ptr<engine::render::Window> window;
    engine::render::Renderer renderer;
    std::unique_ptr<Devices> devices;
    Uint64 last = 0;
    std::string shownScene;
};

Run* g_run = nullptr;
// Set by the page's test (gw_step): the game time each frame advances by (0: the time that
// really passed, as for a player), and how many more frames may run before the game waits for
// the next step (-1: no limit).
float g_fixedDelta = 0;
int g_framesLeft = -1;

void frame() {
    Run& run = *g_run;
    engine::Engine& engine = *run.engine;
    if (g_framesLeft == 0) return; // waiting for the test's next step; input waits with it
    if (g_framesLeft > 0) --g_framesLeft;
    if (!run.devices->poll() || engine.quitRequested()) {
        // A browser tab is not closed by the game: the last frame stays on the canvas.
        emscripten_cancel_main_loop();
        return;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const float real = float(double(now - run.last) / double(SDL_GetPerformanceFrequency()));
    run.last = now;
    engine.frame(g_fixedDelta > 0 ? g_fixedDelta : real);
    run.renderer.endFrame(true);
    run.window->present();
    if (engine.sceneName() != run.shownScene) {
        run.shownScene = engine.sceneName();
        browserFrameShown(run.shownScene.c_str());
    }
}

} // namespace

std::optional<int> deviceQuality() {
    if (browserIsPhone()) return 1;
    const unsigned long long gb = 1024ull * 1024ull * 1024ull;
    return engine::quality::levelForDevice(unsigned(browserThreads()),
                                           (unsigned long long)(browserMemoryGb() * double(gb)), 6);
}

int runWindowed(engine::Engine& engine, const CommandLine& line, const engine::InputScript&) {
    static Run run; // lives as long as the page: the loop below never returns to main
    g_run = &run;
    run.engine = &engine;

    engine::render::WindowOptions options;
    options.width = line.width;
    options.height = line.height;
    options.es = true;
    // The browser paces frames itself (one per animation frame); a cap would wait by spinning.
    options.vsync = false;
    options.frameCap = 0;
    engine::render::WindowError failure;
    std::string message;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    run.window = engine::render::Window::open(options, failure, message);
    if (!run.window) {
        std::fprintf(stderr, "groundwork: %s\n", message.c_str());
        return 2;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    if (!run.renderer.init(message)) {
        std::fprintf(stderr, "groundwork: %s\n", message.c_str());
        return 2;
    }
    if (auto* rs = engine::render::RenderService::of(&engine)) rs->attach(&run.renderer);
    if (auto* ui = engine::ui::UiService::of(&engine))
        ui->web().setLauncher([](const std::string& address) { return browserOpen(address.c_str()) != 0; });
    run.devices = std::make_unique<Devices>(engine, *run.window);
    run.devices->resized();
    if (auto* audio = engine::audio::AudioService::of(&engine)) audio->openDevice();
    SDL_StartTextInput();

    if (!engine.loadSceneNow(line.scene)) return 1;
    run.last = SDL_GetPerformanceCounter();
    // Hands the loop to the browser and leaves main without unwinding it: the engine and
    // everything main holds stay where they are.
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}

} // namespace app

// --- the page's debugging hook -------------------------------------------------------------------

namespace {

// The scene object at a path ("MenuCanvas/Settings/Text"); unset when the game is not running or
// there is no object there.
host::Id objectAtPath(const char* path) {
    return app::g_run ? app::g_run->engine->world().findByPath(path) : host::Id{};
}

} // namespace

extern "C" {

// The screen rectangle of the UI element at an object path ("TruckHud/Start"), in the canvas's
// CSS pixels from its top-left corner, and its turn in degrees (anticlockwise), as
// "x y width height degrees"; empty when there is no such
// element or it is not showing (its object inactive, or a canvas under it off).
EMSCRIPTEN_KEEPALIVE const char* gw_ui_rect(const char* path) {
    static std::string answer;
    if (!app::g_run) return "";
    engine::Engine& engine = *app::g_run->engine;
    auto* ui = engine::ui::UiService::of(&engine);
    engine::World& w = engine.world();
    const host::Id o = w.findByPath(path);
    const engine::ObjectRecord* record = o.unset() ? nullptr : w.record(o);
    if (!ui || !record || !record->activeInHierarchy) return "";
    engine::ui::RectTransformComponent* rt = nullptr;
    for (host::Component* c : w.componentsOf(o))
        if (auto* t = dynamic_cast<engine::ui::RectTransformComponent*>(c)) rt = t;
    if (!rt) return "";
    // An element shows only while every canvas it stands on is on (a panel hides by its canvas).
    for (const engine::ObjectRecord* up = record; up;
         up = up->parent == engine::ObjectRecord::kNoParent ? nullptr : w.record(w.idOfSlot(up->parent)))
        for (host::Component* c : up->components)
            if (dynamic_cast<engine::ui::CanvasComponent*>(c) && !c->enabled()) return "";
    const engine::ui::Rect r = ui->rectOf(rt);
    const host::Vec3 p = rt->transform().position();
    const host::Vec3 sc = rt->transform().lossyScale();
    const engine::ui::ElementPose pose{{p.x, p.y}, rt->transform().eulerAngles().z, {sc.x, sc.y}};
    const glm::vec2 c = pose.apply(r.centre());
    const float width = r.width * sc.x, height = r.height * sc.y;
    engine::render::Window& win = *app::g_run->window;
    const float d = win.pixelDensity();
    const float top = float(win.pixelHeight()) - (c.y + height / 2);
    answer = std::to_string((c.x - width / 2) / d) + " " + std::to_string(top / d) + " " +
             std::to_string(width / d) + " " + std::to_string(height / d) + " " + std::to_string(pose.degrees);
    return answer.c_str();
}

// Where a scene object is and how it moves, as "x y z vx vy vz fx fy fz": its position, its
// rigid body's velocity (zero without one) and its forward axis, in world space; empty when
// there is no object at that path.
EMSCRIPTEN_KEEPALIVE const char* gw_object(const char* path) {
    static std::string answer;
    const host::Id o = objectAtPath(path);
    if (o.unset()) return "";
    const host::Object object(o);
    const host::Vec3 p = object.transform().position();
    const host::Vec3 f = object.transform().forward();
    host::Vec3 v{};
    if (const host::Body body = host::physics::bodyOf(object)) v = body.velocity();
    char line[256];
    std::snprintf(line, sizeof line, "%.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f", p.x, p.y, p.z, v.x, v.y, v.z, f.x,
                  f.y, f.z);
    answer = line;
    return answer.c_str();
}

// The text a label shows at an object path ("MenuCanvas/Settings/Text"); empty when there is no
// label there.
EMSCRIPTEN_KEEPALIVE const char* gw_label(const char* path) {
    static std::string answer;
    const host::Id o = objectAtPath(path);
    const host::Label label = o.unset() ? host::Label{} : host::ui::labelOf(host::Object(o));
    if (!label) return "";
    answer = label.text();
    return answer.c_str();
}

// The notice covering the whole screen while the device is held upright; empty when none shows.
EMSCRIPTEN_KEEPALIVE const char* gw_notice() {
    static std::string answer;
    answer.clear();
    auto* ui = app::g_run ? engine::ui::UiService::of(app::g_run->engine) : nullptr;
    if (ui && ui->portrait()) answer = ui->portraitNotice();
    return answer.c_str();
}

// Runs the game a given number of frames of a fixed game time each (seconds), then holds it
// until the next call; gw_step(0, 0) goes back to running freely on the real time. Only for a
// test: at the software renderer's frame or two a second a script cannot steer a vehicle in
// real time, but one frame at a time it can answer each frame as a player's hands would.
EMSCRIPTEN_KEEPALIVE void gw_step(double seconds, int frames) {
    const bool free = !(seconds > 0);
    app::g_fixedDelta = free ? 0.0f : float(seconds);
    app::g_framesLeft = free ? -1 : std::max(frames, 0);
    // The first frame after the hold measures its real time from here.
    if (free && app::g_run) app::g_run->last = SDL_GetPerformanceCounter();
}

EMSCRIPTEN_KEEPALIVE const char* gw_scene() {
    static std::string name;
    name = app::g_run ? app::g_run->engine->sceneName() : std::string();
    return name.c_str();
}

EMSCRIPTEN_KEEPALIVE int gw_store_read(const char* key) {
    return app::g_run ? app::g_run->engine->store().read(key) : 0;
}

// Asks for a scene by name ("level1", "samples/tanks"), as a scene link would; false when the
// name is none of the game's.
EMSCRIPTEN_KEEPALIVE int gw_load_scene(const char* name) {
    return app::g_run && host::scene::load(name) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double gw_frames() {
    return app::g_run ? double(app::g_run->engine->frameCount()) : 0;
}

EMSCRIPTEN_KEEPALIVE int gw_quality() {
    return app::g_run ? app::g_run->engine->qualityLevel() : -1;
}

// A browser cannot start programs: the web opener hands addresses to the page instead
// (setLauncher above), and this answers for the desktop's way, which the library still names.
int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const[],
                 char* const[]) {
    return ENOSYS;
}

} // extern "C"
