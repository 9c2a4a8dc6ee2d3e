// Points levels: scoring objects add their points to the run's one score when they reach a zone
// tagged "finishlevel"; the level is won when the score equals the level's target.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace progression {

// The score-target completion, and owner of the score. The score belongs to the run of the
// game, not to a level (it is kept in the run's state, host::run): it starts at 0 with the
// program, survives scene loads and a crash's retry, and only leaving a points level through its
// own panel or the Escape key sets it back to 0.
class SumScore : public host::Component {
  public:
    // The score: everyone reads it, only this class and those derived from it change it.
    static int32_t Score();
    // Shown by savemoney; nothing in the game writes it, so it is a constant.
    static constexpr int32_t my_param = 0;

    host::Canvas rcccanvas;
    host::Canvas finishcanvas;
    host::Canvas ondecanvas;
    host::Canvas arkadacanvas;
    host::Canvas dualcanvas;
    host::Body rb;
    int32_t levelsayisi = 0; // the level's score target

    void onCreated() override;
    void onFrame() override;

    static void Add(int32_t pointsToAdd);
    static void Subtract(int32_t pointsToSubtract);

    void no();
    void yes();
    void okey();
    void savemoney();
    void deleteAll(); // registered as "delete"

  protected:
    static void setScore(int32_t value);

  private:
    friend void registerScore(host::Registry& r);
    void DisableRagdoll();
    // Whether this load of the level may still ask for its advert: once per load.
    bool reklamgosterildi = true;
    bool reported_ = false;
};

// Shows the score on a label. One per scene: a second one removes its own object.
class SumScoreManager : public host::Component {
  public:
    // The manager that claimed the run's slot; a destroyed one's slot tests empty, so the next
    // scene's manager claims it.
    static host::Ref<SumScoreManager>& instance();

    host::Label field;

    void onCreated() override;
    void onFrame() override;
};

// A scoring object: on reaching a "finishlevel" zone it adds its points, and a second later its
// own rigid body is frozen where it lies.
class score : public host::Component {
  public:
    int32_t points = 0;

    void onTriggerEntered(host::Object temas) override;

  private:
    host::TimedSequence Example();
};

// Shows the stored amount under "benimparam" on a label.
class totalscore : public host::Component {
  public:
    host::Label field;
    int32_t param = 0; // the value last read

    void onFirstFrame() override;
    void onFrame() override;

  private:
    void refresh();
    bool reported_ = false;
};

// Describes the score, its board, the scoring objects and the stored amount for scene files.
void registerScore(host::Registry& r);

} // namespace progression
