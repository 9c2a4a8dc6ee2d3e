// The one place that knows both the engine and the game. Each engine service installs itself
// (its component types, handle and resource kinds, and its System); each game folder registers
// its component types for the scene loader. Every service and folder is named here: one that is
// renamed or missing is a build error, not a service quietly left out.
#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/scene/registry.h"

#include "engine/physics/install.h"
#include "engine/render/install.h"
#include "engine/ui/install.h"
#include "engine/audio/install.h"
#include "engine/physics2d/install.h"
#ifndef GW_WITHOUT_NAV // the browser build has no navigation meshes yet
#include "engine/nav/install.h"
#endif
#include "engine/terrain/install.h"
#include "engine/track/install.h"
#include "engine/vehicle/install.h"

#include "progression/register.h"
#include "vehicles/register.h"
#include "cameras/register.h"
#include "controls/register.h"
#include "terrain/register.h"
#include "samples/register.h"

namespace app {

void installEngineServices(engine::Engine& e) {
    engine::installPhysics(e);
    engine::installRender(e);
    engine::installUi(e);
    engine::installAudio(e);
    engine::installPhysics2d(e);
#ifndef GW_WITHOUT_NAV
    engine::installNav(e);
#endif
    engine::installTerrain(e);
    engine::installTrack(e);
    engine::installVehicle(e);
}

void registerGameComponents(engine::Engine& e) {
    host::Registry& r = e.registry();
    registerProgression(r);
    registerVehicles(r);
    registerCameras(r);
    registerControls(r);
    registerTerrain(r);
    registerSamples(r);
}

void setUpEngine(engine::Engine& e) {
    installEngineServices(e);
    registerGameComponents(e);
}

} // namespace app
