// The layout check of `--validate`: every canvas of every shipped scene laid out on the screens
// players have — 16:9 (1280 x 720), a 19.5:9 phone (2340 x 1080), a 4:3 tablet (1024 x 768) and
// 2:1 (1440 x 720) — looking for two controls that overlap (a press would land on the wrong
// one), for a picture or text drawn over a control (it hides it, and takes its presses if it
// takes pointer events) and for a text wider or taller than its box. Canvases shown together at the start of a
// scene are checked together; a canvas that starts hidden (a pause, finish or crash panel, the
// HUD of a vehicle not yet driven) is checked on its own, as it is seen on its own.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

class Engine;

namespace ui {

struct ScreenSize2 {
    int width, height;
};
inline const std::vector<ScreenSize2>& layoutScreens() {
    static const std::vector<ScreenSize2> screens = {{1280, 720}, {2340, 1080}, {1024, 768}, {1440, 720}};
    return screens;
}

// Settings the player may choose that change what a screen shows (name, value), held together.
using SettingChoice = std::vector<std::pair<std::string, std::string>>;

// One line per problem: "<scene file>: at <w>x<h>: …". `scenes` are names or .yaml files; by
// default every scene under assets/scenes but the test fixtures. Each scene is loaded into
// `engine` (replacing what it shows) and given one frame, so that what its first frame hides
// or shows counts; each canvas hidden then is shown for a frame of its own and checked alone.
// Then each of `choices` is kept in turn and the scene loaded again; what it shows that the kept
// settings did not is reported "… with <name> <value>: …". The settings are put back after.
// Nothing of it is logged.
std::vector<std::string> checkLayouts(Engine& engine, std::vector<std::string> scenes = {},
                                      const std::vector<SettingChoice>& choices = {});

} // namespace ui
} // namespace engine
