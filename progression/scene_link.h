// A menu button's way into a scene that is not a level: the settings, the samples. The level
// buttons go through LevelKilitSistemi, which opens only the levels and the free-drive map.
#pragma once

#include <string>

#include "host/host.h"

namespace progression {

class SceneLink : public host::Component {
public:
    std::string scene;  // the scene's name ("settings", "samples/joysticks")

    // Requests the scene; an unknown name is one error line from the engine and the menu stays.
    void open();
};

// Describes the scene link for scene files.
void registerSceneLink(host::Registry& r);

} // namespace progression
