/*
 * Hides the crash panel at creation, then waits for a trigger contact with the hazard tag, which
 * swaps the canvases and freezes the body. From there the operations no and yes leave by loading a
 * scene. The advert components keep no state and act on their contacts alone.
 */
#include "progression/crash.h"

#include "progression/catalogue.h"

namespace progression {

void kaza::onCreated() {
    if (!referencesSet(*this, reported_)) return;
    kazacanvas.setEnabled(false);
}

void kaza::onTriggerEntered(host::Object temas) {
    // Tested before the references, so contact with anything else neither logs nor changes a
    // canvas.
    if (temas.tag() != tags::kHazard) return;
    if (!referencesSet(*this, reported_)) return;
    showCrashPanel({rcccanvas, adamcanvas, ondecanvas, arkadacanvas}, kazacanvas);
    DisableRagdoll();
}

void kaza::no() {
    host::scene::load(scenes::kMenu);
}

void kaza::yes() {
    host::scene::load(host::scene::currentIndex());
}

void kaza::DisableRagdoll() {
    freeze(rb);
}

void reklamkaza::onTriggerEntered(host::Object temas) {
    if (temas.tag() == tags::kHazard) host::ads::showInterstitial();
}

void reklamgofin::onTriggerEntered(host::Object) {
    host::ads::showInterstitial();
}

// Describes the crash panel and its adverts for scene files.
void registerCrash(host::Registry& r) {
    // No field is marked optional, so the reference check needs all six set.
    r.component<kaza>("kaza")
        .field("rcccanvas", &kaza::rcccanvas)
        .field("adamcanvas", &kaza::adamcanvas)
        .field("ondecanvas", &kaza::ondecanvas)
        .field("arkadacanvas", &kaza::arkadacanvas)
        .field("kazacanvas", &kaza::kazacanvas)
        .field("rb", &kaza::rb)
        .operation("no", &kaza::no)
        .operation("yes", &kaza::yes);
    r.component<reklamkaza>("reklamkaza");
    r.component<reklamgofin>("reklamgofin");
}

} // namespace progression
