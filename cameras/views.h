// The smaller pieces of a level's views: the minimap camera that hangs over the vehicle and
// turns with it, the button that cycles the alternative camera rigs, and the part of the view
// that shows only with the heads-up display. (The markers of the vehicle camera's wheel,
// side-rear, top and top-front views belong to the vehicle layer.)
#pragma once

#include <cstdint>
#include <vector>

#include "host/host.h"

namespace cameras {

// Keeps its own height, tilt and roll, and takes the vehicle's ground position and heading, so
// the minimap stays centred on the vehicle and rotates with it.
class miniCameraScript : public host::Component {
  public:
    host::Transform MiniMapTarget; // the object followed

    void onLateFrame() override;
};

// Of the views in cameraList exactly one is active; `degistir` (bound to a button) moves on to
// the next, and after the last comes the first again.
class lightopen : public host::Component {
  public:
    std::vector<host::Object> cameraList; // the alternative views, in cycling order
    int32_t currentCamera = 0;            // index of the active view; not kept between loads

    void onFirstFrame() override;
    void degistir();
};

// Keeps a part of the view (the minimap's camera and frame) up exactly while a heads-up canvas
// is: a pause, a finish or a crash panel that hides the HUD hides the map with it, so no panel's
// dimmed layer has a bright map over it.
class ShowWithHud : public host::Component {
  public:
    host::Canvas hud;
    host::Object shown;

    void onLateFrame() override;
};

// Describes the minimap camera, the camera rig cycler and the part shown with the heads-up display for scene files.
void registerViews(host::Registry& r);

} // namespace cameras
