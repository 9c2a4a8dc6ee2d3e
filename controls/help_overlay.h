// A heads-up help overlay: one tap on the HUD's "?" shows a layer that names each control,
// and a tap anywhere on it hides it again. The game goes on underneath.
#pragma once

#include "host/host.h"

namespace controls {

class HelpOverlay : public host::Component {
  public:
    host::Object overlay; // hidden when the scene starts

    void onCreated() override;
    void toggle();
    void close();
};

// Describes the help overlay for scene files.
void registerHelpOverlay(host::Registry& r);

} // namespace controls
