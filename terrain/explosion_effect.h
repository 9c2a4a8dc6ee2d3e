// The blast's visible effect: a fireball that swells and fades, then removes its object, so
// repeated blasts leave nothing behind but the thrown trees.
#pragma once

#include "host/host.h"

class ExplosionEffect : public host::Component {
  public:
    float lifetime = 1.2f; // seconds until the object goes
    float growth = 6;      // how many times its starting size the ball reaches
    host::Renderer ball;   // faded out over the lifetime; may be empty

    void onFirstFrame() override;
    void onFrame() override;

  private:
    float age_ = 0;
    host::Vec3 startScale_;
    host::Rgba startColor_;
};

// Describes the explosion effect for scene files.
void registerExplosionEffect(host::Registry& r);
