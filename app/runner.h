// How the program runs once the engine stands: headless with a fixed delta, or in a window.
#pragma once

#include <optional>

#include "app/command_line.h"

namespace engine {
class Engine;
class InputScript;
} // namespace engine

namespace app {

// Reads the --input script, if any. False, with every bad line printed, when it has errors: the
// run must not start.
bool loadScript(const CommandLine& line, engine::InputScript& script);
// Plays frames with the command line's fixed delta, feeding the script, until --frames runs
// out or the game quits. Returns the exit code.
int runHeadless(engine::Engine& engine, const CommandLine& line, const engine::InputScript& script);
// Opens a window (or an offscreen surface for --screenshot) and plays until the player quits.
int runWindowed(engine::Engine& engine, const CommandLine& line, const engine::InputScript& script);

// The quality level this platform judges right for the device on a first start, when it knows
// better than the machine's threads and memory (a browser on a phone); none on the desktop.
std::optional<int> deviceQuality();

// Installs every engine service of the build (physics, rendering, UI, audio …): their component
// types, handle and resource kinds, and their systems.
void installEngineServices(engine::Engine& engine);
// Every component type the game's folders offer, for the scene loader.
void registerGameComponents(engine::Engine& engine);
// Both, in that order: what the program and the end-to-end tests do to a new engine.
void setUpEngine(engine::Engine& engine);

} // namespace app
