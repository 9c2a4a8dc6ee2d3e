// Back and pause. Escape (a phone's Back key) means "pause" where the game is being played and
// "back" everywhere else:
// - PausePanel, in a level, the garage and free drive: Escape or the heads-up pause button stops
//   the game (time, physics and timed sequences stand still) and shows the pause panel with
//   Resume, Retry and Menu; Escape again resumes. A points level turns `escapeKey` off, because
//   there Escape already takes the player to the menu and clears the score.
// - BackKey, in the menu, the settings and the samples: Escape goes back to a scene, or shows a
//   panel that asks first (the menu asks whether to quit).
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace progression {

class PausePanel : public host::Component {
  public:
    host::Canvas panel;            // the pause panel; hidden at creation
    std::vector<host::Canvas> hud; // heads-up canvases hidden while paused and shown again after
    bool escapeKey = true;         // Escape opens and closes the panel

    void onCreated() override;
    void onFrame() override;

    // Stops the game and shows the panel. Only while the game is being played: with every
    // heads-up canvas already hidden (a finish or crash panel is up) nothing happens.
    void pause();
    // Hides the panel, shows the canvases that were up and lets the game go on where it stopped.
    void resume();
    void retry(); // loads this scene afresh
    void menu();  // loads "menu"

    bool paused() const { return paused_; }

  private:
    bool paused_ = false;
    std::vector<bool> wasShown_;
};

class BackKey : public host::Component {
  public:
    std::string scene; // where Back leads ("menu" from the settings)
    host::Canvas ask;  // instead of a scene: a panel that asks first; hidden at creation

    void onCreated() override;
    void onFrame() override;

    // What Escape does: shows `ask` (or hides it when it shows), or else loads `scene`.
    void back();
    void close(); // hides `ask`
};

// Describes the pause panel and the Back key for scene files.
void registerPause(host::Registry& r);

} // namespace progression
