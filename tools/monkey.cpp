// The monkey player: plays one scene headless with random input (keys, buttons, axes held at
// values in and out of range, pointers and mouse buttons, screen sizes, and taps and holds on the
// UI elements the scene really has at that moment) for a number of frames.
//
// Every frame's input is written, before the frame runs, as scripted-input lines to the file
// given with --out, so whatever the frame does (a crash, a sanitizer report) leaves behind the
// run that led to it. Replaying that file gives the same frames:
//
//   groundwork --headless --scene S --frames N --input FILE --data-dir (a fresh, empty folder)
//
// With --log the game's log goes to the console as groundwork writes it. The run ends early
// when the game asks to quit. The last line on standard output sums it up:
//   monkey: scene S seed K frames F events E taps T
// scripts/monkey runs this over every scene for as long as it is given.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/scene_list.h"
#include "engine/ui/components.h"
#include "host/input.h"

namespace {

struct Options {
    std::string scene = "menu";
    unsigned seed = 1;
    int frames = 600;
    float dt = 1.0f / 60.0f;
    std::string out = "monkey-input.txt";
    std::string dataDir;
    bool list = false;
    bool log = false;
};

bool toNumber(const std::string& s, auto& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--log") {
            o.log = true;
        } else if (a == "--list") {
            o.list = true;
        } else if (a == "--scene") {
            o.scene = value();
        } else if (a == "--seed") {
            if (!toNumber(value(), o.seed)) return false;
        } else if (a == "--frames") {
            if (!toNumber(value(), o.frames) || o.frames < 0) return false;
        } else if (a == "--out") {
            o.out = value();
        } else if (a == "--data-dir") {
            o.dataDir = value();
        } else {
            return false;
        }
    }
    return !o.out.empty() && !o.scene.empty();
}

// The UI elements a player could press now: active objects with a button, slider, toggle, text
// field or event trigger, by path.
void pressable(engine::World& world, host::Id object, std::vector<std::string>& out) {
    const engine::ObjectRecord* r = world.record(object);
    if (!r || !r->activeInHierarchy) return;
    for (host::Component* c : r->components) {
        if (dynamic_cast<engine::ui::ButtonComponent*>(c) || dynamic_cast<engine::ui::SliderComponent*>(c) ||
            dynamic_cast<engine::ui::ToggleComponent*>(c) || dynamic_cast<engine::ui::TextFieldComponent*>(c) ||
            dynamic_cast<engine::ui::EventTriggerComponent*>(c)) {
            out.push_back(world.pathOf(object));
            break;
        }
    }
    for (uint32_t child : r->children) pressable(world, world.idOfSlot(child), out);
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

class Monkey {
  public:
    // The scene's name goes into the seed, so that one seed plays each scene differently.
    Monkey(unsigned seed, const std::string& scene, engine::Engine& engine) : engine_(engine) {
        std::vector<unsigned> words{seed};
        for (char c : scene) words.push_back(static_cast<unsigned char>(c));
        std::seed_seq seq(words.begin(), words.end());
        rng_.seed(seq);
    }

    // Frame f's input as scripted lines (without the frame number).
    std::vector<std::string> lines(int f) {
        std::vector<std::string> out;
        if (f == 0 && chance(0.5)) {
            static const int sizes[][2] = {{1280, 720}, {2340, 1080}, {1080, 2340}, {800, 600}, {64, 64}};
            const auto& s = sizes[pick(std::size(sizes))];
            width_ = s[0];
            height_ = s[1];
            out.push_back("screen " + std::to_string(width_) + " " + std::to_string(height_));
        }
        const int events = chance(0.3) ? int(pick(4)) + 1 : 0;
        for (int i = 0; i < events; ++i) out.push_back(event());
        if (chance(0.04)) {
            std::vector<std::string> paths;
            for (host::Id root : engine_.world().roots()) pressable(engine_.world(), root, paths);
            if (!paths.empty()) {
                const std::string& p = paths[pick(paths.size())];
                ++taps_;
                out.push_back(chance(0.8) ? "tap " + p : "hold " + p + " " + std::to_string(pick(40) + 1));
            }
        }
        return out;
    }
    int taps() const { return taps_; }

  private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    std::string event() {
        switch (pick(6)) {
        case 0: {
            // Keys go down and come back up, mostly in pairs, sometimes left held.
            if (!held_.empty() && chance(0.6)) {
                size_t i = pick(held_.size());
                std::string k = held_[i];
                held_.erase(held_.begin() + long(i));
                return "key up " + k;
            }
            std::string k(host::keyName(static_cast<host::Key>(pick(size_t(host::Key::Count) - 1) + 1)));
            held_.push_back(k);
            return "key down " + k;
        }
        case 1: {
            static const char* buttons[] = {"Fire1", "Fire2", "Fire3", "Jump"};
            return std::string("button ") + (chance(0.5) ? "down " : "up ") + buttons[pick(std::size(buttons))];
        }
        case 2: {
            auto names = engine::Input::axisNames();
            std::string_view name = names[pick(names.size())];
            // Scripts hold the key axes within [-1, 1]; the pointer and wheel axes take any value.
            const bool bounded = engine::Input::isBoundedAxis(name);
            float v = chance(0.2) ? 0.0f : (!bounded && chance(0.3)) ? uniform(-50, 50) : uniform(-1, 1);
            return "axis " + std::string(name) + " " + number(v);
        }
        case 3:
        case 4: {
            static const char* kinds[] = {"down", "move", "move", "up"};
            float x = uniform(-20, float(width_) + 20), y = uniform(-20, float(height_) + 20);
            return std::string("pointer ") + kinds[pick(std::size(kinds))] + " " + number(x) + " " + number(y) +
                   " " + std::to_string(pick(3));
        }
        default:
            if (chance(0.3)) return "mouse " + std::string(chance(0.5) ? "down " : "up ") + std::to_string(pick(3));
            return std::string("pointer move ") + number(uniform(0, float(width_))) + " " +
                   number(uniform(0, float(height_)));
        }
    }

    std::mt19937 rng_;
    engine::Engine& engine_;
    std::vector<std::string> held_;
    int width_ = 1280, height_ = 720;
    int taps_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fputs("usage: groundwork_monkey [--list] [--log] [--scene NAME] [--seed N] [--frames N] [--out FILE] "
                   "[--data-dir DIR]\n",
                   stderr);
        return 2;
    }
    engine::EngineOptions options;
    options.echoLog = o.log;
    if (o.list) {
        options.memoryStore = true;
        engine::Engine engine(options);
        // Every scene there is a file for: the list's in its order, then the rest by path.
        std::vector<std::string> names;
        for (const std::string& name : engine.scenes().names())
            if (engine.scenes().resolve(name).ok()) names.push_back(name);
        std::vector<std::string> others;
        const std::filesystem::path root = engine.assets() / "scenes";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".yaml") continue;
            std::string name = std::filesystem::relative(entry.path(), root).replace_extension().generic_string();
            if (std::find(names.begin(), names.end(), name) == names.end() && engine.scenes().resolve(name).ok())
                others.push_back(name);
        }
        std::sort(others.begin(), others.end());
        names.insert(names.end(), others.begin(), others.end());
        for (const std::string& name : names) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (!o.dataDir.empty())
        options.dataDir = o.dataDir;
    else
        options.memoryStore = true;
    engine::Engine engine(options);
    app::setUpEngine(engine);
    // Web addresses the game opens are kept, not handed to the desktop: a monkey must not start
    // browsers on the machine it runs on.
    engine.keepUrlsOnly();

    std::ofstream out(o.out, std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "groundwork_monkey: cannot write %s\n", o.out.c_str());
        return 2;
    }
    out << "# monkey: scene " << o.scene << " seed " << o.seed << "\n";
    out.flush();
    if (!engine.loadSceneNow(o.scene)) return 2;

    Monkey monkey(o.seed, o.scene, engine);
    int frame = 0, events = 0;
    for (; frame < o.frames && !engine.quitRequested(); ++frame) {
        std::string text;
        for (const std::string& l : monkey.lines(frame)) text += std::to_string(frame) + " " + l + "\n";
        out << text;
        out.flush();
        engine::InputScriptResult parsed = engine::parseInputScript(text, o.out);
        for (const std::string& e : parsed.errors) {
            // The monkey writes only what the reader takes; anything else is the monkey's fault.
            std::fprintf(stderr, "groundwork_monkey: wrote a line the reader refuses: %s\n", e.c_str());
            return 3;
        }
        parsed.script.deliver(frame, engine.input());
        for (const engine::UiAction& a : parsed.script.uiActionsAt(frame))
            engine.pressUiElement(a.path, a.kind == engine::UiAction::Kind::Hold ? a.frames : 0);
        events += int(parsed.script.eventsAt(frame).size());
        engine.frame(o.dt);
    }
    std::printf("monkey: scene %s seed %u frames %d events %d taps %d\n", o.scene.c_str(), o.seed, frame, events,
                monkey.taps());
    return 0;
}
