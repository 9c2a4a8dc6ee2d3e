// The one place that knows both the engine and the game: every game folder's component types
// are registered here for the scene loader.
#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/scene/registry.h"

namespace app {

void registerGameComponents(engine::Engine& engine) {
    host::Registry& r = engine.registry();
    (void)r;
}

} // namespace app
