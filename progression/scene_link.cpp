#include "progression/scene_link.h"

namespace progression {

void SceneLink::open() {
    if (scene.empty()) {
        host::log::error("SceneLink on '" + object().name() + "' names no scene to open", object());
        return;
    }
    host::scene::load(scene);
}

} // namespace progression
