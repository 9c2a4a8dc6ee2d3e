// Crashing: a contact with a hazard tagged "kaza" hides the heads-up canvases, shows the crash
// panel and freezes the vehicle; the panel goes back to the menu or retries the level. Two
// small components ask the advert service for a full-screen advert on contacts.
#pragma once

#include "host/host.h"

namespace progression {

class kaza : public host::Component {
  public:
    host::Canvas rcccanvas;
    host::Canvas adamcanvas;
    host::Canvas ondecanvas;
    host::Canvas arkadacanvas;
    host::Canvas kazacanvas; // the crash panel
    host::Body rb;

    void onCreated() override;
    void onTriggerEntered(host::Object temas) override;

    void no();
    // Retries by the scene's position in the list, so the level restarts as authored. The
    // score is left alone: a crash takes nothing away.
    void yes();

  private:
    void DisableRagdoll();
    bool reported_ = false;
};

// An advert on every contact with a hazard.
class reklamkaza : public host::Component {
  public:
    void onTriggerEntered(host::Object temas) override;
};

// An advert on every trigger contact at all.
class reklamgofin : public host::Component {
  public:
    void onTriggerEntered(host::Object temas) override;
};

// Describes the crash panel and its adverts for scene files.
void registerCrash(host::Registry& r);

} // namespace progression
