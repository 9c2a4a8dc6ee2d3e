#include "controls/help_overlay.h"

namespace controls {

void HelpOverlay::onCreated() {
    if (overlay) overlay.setActive(false);
}

void HelpOverlay::toggle() {
    if (!overlay) return;
    const bool show = !overlay.activeSelf();
    // Taken up again by its parent, it becomes the last child and is drawn over what a level
    // added to the HUD after it (a tally, a hint).
    if (show) {
        host::Transform t = overlay.transform();
        t.setParent(t.parent(), true);
    }
    overlay.setActive(show);
}

void HelpOverlay::close() {
    if (overlay) overlay.setActive(false);
}

// Describes the help overlay for scene files.
void registerHelpOverlay(host::Registry& r) {
    r.component<HelpOverlay>("HelpOverlay")
        .field("overlay", &HelpOverlay::overlay)
        .operation("toggle", &HelpOverlay::toggle)
        .operation("close", &HelpOverlay::close);
}

} // namespace controls
