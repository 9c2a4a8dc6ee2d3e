// A lesson in a machine's controls for the first level of each machine: one prompt on the screen
// at a time, each naming one control and the part it moves; once the player has worked that
// control far enough the prompt goes and the next one comes, and after the last the task's own
// prompt stays up.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"
#include "host/registry.h"

namespace progression {

class ControlLesson : public host::Component {
  public:
    std::vector<host::Object> prompts; // shown one at a time, in this order
    std::vector<host::Object> parts;   // parts[i] is what prompt i asks the player to move
    float degrees = 20; // how far a part must turn, relative to its parent, from where it stood when its prompt came
    float metres = 0;                  // or how far it must travel (0: turning alone answers)
    host::Object done;                 // shown once every prompt has been answered
    // The prompts' texts (string keys, one per prompt) for a player who works the arm with the
    // two sticks instead of the buttons; empty: the prompts are the same either way.
    std::vector<std::string> sticksKeys;

    void onCreated() override;
    void onFirstFrame() override;
    void onFrame() override;

    int step() const { return step_; } // the prompt on the screen; prompts.size() once all are done

  private:
    void begin(int step);
    int step_ = 0;
    host::Quat startRotation_;
    host::Vec3 startPosition_;
    bool broken_ = false;
};

// What the scene validator reports of a lesson: a prompt without its part, or a part without its
// prompt.
std::vector<host::FieldProblem> checkLesson(const ControlLesson& lesson);

// Describes the control lesson for scene files.
void registerLesson(host::Registry& r);

} // namespace progression
