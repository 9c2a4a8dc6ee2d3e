// The settings panel: shows the quality level in use and lets the player step through the
// levels. The choice is kept in the player's settings at once and applies from the next scene
// on (the terrain presets are read when a scene starts).
#pragma once

#include <string>

#include "host/host.h"

class QualitySettingsPanel : public host::Component {
  public:
    host::Label levelLabel;         // shows "<name> (<level>)"
    std::string backScene = "menu"; // where `back` goes

    void onFirstFrame() override;
    // Keeps the label in the player's language when the language changes on the same screen.
    void onFrame() override;

    void previous();          // one level faster, stopping at the first
    void next();              // one level richer, stopping at the last
    void choose(float level); // a slider's value: the nearest level
    void back();

  private:
    void show();
};

// Describes the quality settings panel for scene files.
void registerSettingsPanel(host::Registry& r);
