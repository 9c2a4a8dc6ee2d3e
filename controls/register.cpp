/*
 * Gathers the registration of four groups of controls into one call, passing each the same
 * registry.
 */
#include "controls/register.h"

#include "controls/help_overlay.h"
#include "controls/joysticks.h"
#include "controls/movers.h"
#include "controls/ui_samples.h"

void registerControls(host::Registry& r) {
    controls::registerHelpOverlay(r);
    controls::registerJoysticks(r);
    controls::registerMovers(r);
    controls::registerUiSamples(r);
}
