// Two ways a level is won: by reaching its finish (the finish's tag names the level), and by a
// delivery count kept in the store reaching the level's target (the scene's name names the level).
#pragma once

#include <cstdint>

#include "host/host.h"

namespace progression {

// Finish-zone completion: a trigger contact with an object tagged "level1" … "level21" unlocks
// the next level, shows the finish panel, freezes the vehicle and its trailer and hides the minimap
// (a level without a trailer or a minimap leaves those references empty and skips their steps).
class LevelFinish : public host::Component {
  public:
    host::Canvas rcccanvas;    // the driving heads-up canvas
    host::Canvas finishcanvas; // the finish panel
    host::Object minimap; // may be left empty: the level has no minimap to hide
    host::Body rb;        // the vehicle
    host::Body rbtrailer; // its trailer; may be left empty for a vehicle without one

    void onCreated() override;
    void onTriggerEntered(host::Object temas) override;

    void okey();

  private:
    void DisableRagdoll();
    void DisableRagdolltarailer();
    bool reported_ = false;
};

// Delivery-count completion: every frame the count under "toplammsayi" is compared with the
// level's target; on equality the level named by the scene is won.
class LevelFinishden : public host::Component {
  public:
    host::Canvas rcccanvas;
    host::Canvas finishcanvas;
    host::Body rb;
    int32_t levelsayisi = 0;   // the level's target count
    int32_t toplamsayilar = 0; // the count as last read from the store

    void onCreated() override;
    void onFirstFrame() override;
    void onFrame() override;

    void okey();
    void deleteAll(); // registered as "delete", which C++ keeps for itself

  private:
    void DisableRagdoll();
    bool reported_ = false;
};

// Describes the finish zone and the delivery count completions for scene files.
void registerLevelFinish(host::Registry& r);

} // namespace progression
