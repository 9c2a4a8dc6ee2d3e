#include "progression/scene_link.h"

namespace progression {

void SceneLink::open() {
    if (scene.empty()) {
        host::log::error("SceneLink on '" + object().name() + "' names no scene to open", object());
        return;
    }
    host::scene::load(scene);
}

// Describes the scene link for scene files.
void registerSceneLink(host::Registry& r) {
    r.component<SceneLink>("SceneLink").field("scene", &SceneLink::scene).operation("open", &SceneLink::open);
}

} // namespace progression
