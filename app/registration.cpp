// The one place that knows both the engine and the game. Each engine service installs itself
// (its component types, handle and resource kinds, and its System); each game folder registers
// its component types for the scene loader. A folder that is not in this build is skipped.
#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/scene/registry.h"

#if __has_include("engine/physics/install.h")
#include "engine/physics/install.h"
#define GW_HAS_PHYSICS 1
#endif
#if __has_include("engine/render/install.h")
#include "engine/render/install.h"
#define GW_HAS_RENDER 1
#endif
#if __has_include("engine/ui/install.h")
#include "engine/ui/install.h"
#define GW_HAS_UI 1
#endif
#if __has_include("engine/audio/install.h")
#include "engine/audio/install.h"
#define GW_HAS_AUDIO 1
#endif
#if __has_include("engine/physics2d/install.h")
#include "engine/physics2d/install.h"
#define GW_HAS_PHYSICS2D 1
#endif
#if __has_include("engine/nav/install.h") && !defined(GW_WITHOUT_NAV)
#include "engine/nav/install.h"
#define GW_HAS_NAV 1
#endif
#if __has_include("engine/terrain/install.h")
#include "engine/terrain/install.h"
#define GW_HAS_TERRAIN 1
#endif
#if __has_include("engine/track/install.h")
#include "engine/track/install.h"
#define GW_HAS_TRACK 1
#endif
#if __has_include("engine/vehicle/install.h")
#include "engine/vehicle/install.h"
#define GW_HAS_VEHICLE 1
#endif

#if __has_include("progression/register.h")
#include "progression/register.h"
#define GW_HAS_PROGRESSION 1
#endif
#if __has_include("vehicles/register.h")
#include "vehicles/register.h"
#define GW_HAS_VEHICLES 1
#endif
#if __has_include("cameras/register.h")
#include "cameras/register.h"
#define GW_HAS_CAMERAS 1
#endif
#if __has_include("controls/register.h")
#include "controls/register.h"
#define GW_HAS_CONTROLS 1
#endif
#if __has_include("terrain/register.h")
#include "terrain/register.h"
#define GW_HAS_TERRAIN_GAME 1
#endif
#if __has_include("samples/register.h")
#include "samples/register.h"
#define GW_HAS_SAMPLES 1
#endif

namespace app {

void installEngineServices(engine::Engine& e) {
    (void)e;
#ifdef GW_HAS_PHYSICS
    engine::installPhysics(e);
#endif
#ifdef GW_HAS_RENDER
    engine::installRender(e);
#endif
#ifdef GW_HAS_UI
    engine::installUi(e);
#endif
#ifdef GW_HAS_AUDIO
    engine::installAudio(e);
#endif
#ifdef GW_HAS_PHYSICS2D
    engine::installPhysics2d(e);
#endif
#ifdef GW_HAS_NAV
    engine::installNav(e);
#endif
#ifdef GW_HAS_TERRAIN
    engine::installTerrain(e);
#endif
#ifdef GW_HAS_TRACK
    engine::installTrack(e);
#endif
#ifdef GW_HAS_VEHICLE
    engine::installVehicle(e);
#endif
}

void registerGameComponents(engine::Engine& e) {
    host::Registry& r = e.registry();
    (void)r;
#ifdef GW_HAS_PROGRESSION
    registerProgression(r);
#endif
#ifdef GW_HAS_VEHICLES
    registerVehicles(r);
#endif
#ifdef GW_HAS_CAMERAS
    registerCameras(r);
#endif
#ifdef GW_HAS_CONTROLS
    registerControls(r);
#endif
#ifdef GW_HAS_TERRAIN_GAME
    registerTerrain(r);
#endif
#ifdef GW_HAS_SAMPLES
    registerSamples(r);
#endif
}

void setUpEngine(engine::Engine& e) {
    installEngineServices(e);
    registerGameComponents(e);
}

} // namespace app
