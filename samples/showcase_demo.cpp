/*
 * Spins and hides a box and writes a greeting, with each handler skipping a label or box that is
 * not set.
 */
#include "samples/showcase_demo.h"

namespace samples {

void ShowcaseDemo::onFrame() {
    // The step is scaled by frame time, so the speed doesn't depend on the frame rate: 90 degrees
    // per second for half a second turns 45.
    if (cube && spin != 0) cube.transform().rotate({0, spin * host::time::delta(), 0}, host::Space::World);
}

void ShowcaseDemo::showCube(bool on) {
    if (cube) cube.setActive(on);
}

void ShowcaseDemo::greet(std::string who) {
    // Counted and logged even when there is no label to write to.
    ++greetings;
    if (label) label.setText("Merhaba, " + who + "!");
    host::log::info("greeted " + who);
}

void registerShowcaseDemo(host::Registry& r) {
    r.component<ShowcaseDemo>("ShowcaseDemo")
        .field("label", &ShowcaseDemo::label)
        .field("cube", &ShowcaseDemo::cube)
        .field("spin", &ShowcaseDemo::spin)
        .operation("setSpin", &ShowcaseDemo::setSpin)
        .operation("showCube", &ShowcaseDemo::showCube)
        .operation("greet", &ShowcaseDemo::greet)
        .operation("advert", &ShowcaseDemo::advert);
}

} // namespace samples
