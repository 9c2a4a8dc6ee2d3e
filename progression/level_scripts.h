// Small level scripts: a rock counter that opens the level's next stage, a delayed showing of
// an object, a running total kept in the store, content groups switched on by flag keys, and
// the delivery zone that raises a delivery level's count.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"
#include "progression/catalogue.h"

namespace progression {

// Counts the rocks that enter its trigger and, once the target is reached, opens the next
// stage: the prompts go, the stage's objects and panel come, and a moment later one more object
// shows and another goes.
class counter : public host::Component {
  public:
    host::Object getin;
    host::Label countText;
    host::Label winText;
    host::Object getthese;
    host::Object inhere;
    host::Object oklar;
    int32_t sayi = 0; // the target count
    host::Object kamyonustu;
    host::Canvas kamyonustucanvas;
    host::Object aktiflestirilen;

    void onCreated() override;
    void onFirstFrame() override;
    void onTriggerEntered(host::Object other) override;

    void okeykamyonustu();

  private:
    friend void registerLevelScripts(host::Registry& r);
    void SetCountText();
    host::TimedSequence Example();
    int32_t count = 0; // rocks counted since this load of the level
    bool reported_ = false;
};

// Keeps an object hidden until a rock enters its trigger, and shows it 6 s after that entry.
class aktiflestirecek : public host::Component {
  public:
    host::Object aktiflestirilen;

    void onCreated() override;
    // Every entry runs a sequence of its own.
    void onTriggerEntered(host::Object other) override { start(entered(other)); }

  private:
    host::TimedSequence entered(host::Object other);
    bool reported_ = false;
};

// A running total in the store that grows by 6 with every trigger entry, whatever enters. A
// label, when the scene gives one, shows the total from the level's start.
class RedCounter : public host::Component {
  public:
    host::Label countLabel;

    void onFirstFrame() override;
    void onTriggerEntered(host::Object other) override;

  private:
    friend void registerLevelScripts(host::Registry& r);
    int32_t counter = 6;
    std::string key{keys::kRedCount};
};

// Switches on, at the start of a scene, each content group whose flag key holds 1.
class levelchange : public host::Component {
  public:
    host::Object level1objects, level2objects, level3objects, level4objects, level5objects, level6objects,
        level7objects, level8objects, level9objects, level10objects, level11objects, level12objects,
        level13objects;

    void onFirstFrame() override;

    // The groups in order: group n is element n-1.
    static const std::array<host::Object levelchange::*, 13>& groups();
};

// The delivery zone of a delivery level: each rock that enters it raises the stored delivery
// count by one, once per rock however often it rolls out and back in. A label, when the scene
// gives one, shows the stored count from the level's start.
class RockDelivery : public host::Component {
  public:
    host::Label countLabel;

    void onFirstFrame() override;
    void onTriggerEntered(host::Object other) override;
    // A retry of a delivery level: the stored count goes back to 0 (the rocks are back where the
    // level put them, so what was delivered before does not count again), and the level loads
    // afresh by its place in the scene list.
    void retry();

  private:
    std::vector<host::Id> delivered_;
};

// Describes the small level scripts for scene files.
void registerLevelScripts(host::Registry& r);

} // namespace progression
