// The end of the game. The last level is a points level like the others, but there is no level
// after it to unlock: its score completion asks for its advert and does nothing else. This
// component, on the same object as that completion, takes over from there: when the score
// reaches the level's target it shows the end panel (the game completed, what the player
// achieved, a way back to the menu), hides the heads-up canvas and stops the vehicle. It reads
// the score and never changes it.
#pragma once

#include "host/host.h"

namespace progression {

class GameEnd : public host::Component {
  public:
    host::Canvas endcanvas; // the end panel
    host::Canvas hud;       // the driving heads-up canvas, hidden under the end panel
    host::Label summary;    // what the player achieved
    host::Body rb;          // the vehicle; may be left empty

    void onCreated() override;
    void onFrame() override;

    bool shown() const { return shown_; }
    // The levels the store shows as completed: every level whose successor is unlocked, and the
    // last one once its end panel is up.
    int levelsCompleted() const;

  private:
    void show(int target);
    bool shown_ = false;
    bool reported_ = false;
};

// Describes the last level's end for scene files.
void registerGameEnd(host::Registry& r);

} // namespace progression
