// The tree blast: when the fire button goes down, an explosion effect appears at the blaster and
// every terrain tree closer than the blast range turns into a free physical tree thrown by the
// blast. Trees further away stay on the terrain exactly as they were, in their order.
#pragma once

#include "host/host.h"

class TreeExplosion : public host::Component {
  public:
    float BlastRange = 30;      // metres; trees closer than this are blasted
    float BlastForce = 30000;   // of the push on each replacement tree
    host::Template DeadReplace; // the physical tree put in each blasted tree's place
    host::Template Explosion;   // the effect spawned at the blaster

    void onFrame() override;

  private:
    void Explode();
};

// Describes the tree explosion for scene files.
void registerTreeExplosion(host::Registry& r);
