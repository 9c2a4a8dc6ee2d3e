/*
 * Walks the player through the prompts in list order, where prompts[i] is answered by moving
 * parts[i]. onCreated hides everything and starts step 0; begin shows a step's prompt and records
 * its part's pose; onFrame compares the part with that pose and calls begin for the next step.
 * step_ is the shared cursor, and once it reaches prompts.size() the lesson is over. Lists of
 * unequal length set broken_, which keeps the later hooks from indexing past the parts.
 */
#include "progression/lesson.h"

#include <string>

#include "progression/player_choices.h"

namespace progression {

void ControlLesson::onCreated() {
    if (prompts.size() != parts.size()) {
        host::log::error("ControlLesson on " + object().name() + ": " + std::to_string(prompts.size()) +
                             " prompts for " + std::to_string(parts.size()) + " parts; each prompt names one part",
                         object());
        broken_ = true;
        return;
    }
    for (const host::Object& p : prompts)
        if (p) p.setActive(false);
    if (done) done.setActive(false);
    // With both lists empty the sizes match, and this goes straight to showing done.
    begin(0);
}

void ControlLesson::onFirstFrame() {
    // The sticks' wording in place of the buttons'.
    if (broken_ || sticksKeys.empty() || !choices::excavatorSticks()) return;
    // Stops at the shorter list: with 3 prompts and 2 keys, the third prompt keeps its own text.
    for (size_t i = 0; i < prompts.size() && i < sticksKeys.size(); ++i)
        if (host::Label label = host::ui::labelOf(prompts[i])) label.setKey(sticksKeys[i]);
}

void ControlLesson::begin(int step) {
    step_ = step;
    if (step_ >= static_cast<int>(prompts.size())) {
        if (done) done.setActive(true);
        return;
    }
    const auto i = static_cast<size_t>(step_);
    if (prompts[i]) prompts[i].setActive(true);
    if (parts[i]) {
        // The part's pose relative to its parent: the lesson asks for the control's own motion,
        // not for the parts that carry it.
        startRotation_ = parts[i].transform().localRotation();
        startPosition_ = parts[i].transform().position();
    }
}

void ControlLesson::onFrame() {
    if (broken_ || step_ >= static_cast<int>(prompts.size())) return;
    const auto i = static_cast<size_t>(step_);
    const host::Object part = parts[i];
    if (!part) return;
    const host::Transform t = part.transform();
    // Measured from the recorded pose, not summed: with degrees at 20, turning 15 one way, back,
    // then 15 the other way does not answer.
    const bool turned = host::angleBetween(startRotation_, t.localRotation()) >= degrees;
    // No distance is below 0, so without the metres > 0 test a limit of 0 would answer a prompt at
    // once.
    const bool moved = metres > 0 && host::distance(startPosition_, t.position()) >= metres;
    if (!turned && !moved) return;
    if (prompts[i]) prompts[i].setActive(false);
    begin(step_ + 1);
}

// Both mismatches can be reported together, but at play the one in sticksKeys does not stop the
// lesson.
std::vector<host::FieldProblem> checkLesson(const ControlLesson& lesson) {
    std::vector<host::FieldProblem> out;
    if (lesson.prompts.size() != lesson.parts.size())
        out.push_back({"parts", std::to_string(lesson.parts.size()) + " parts for " +
                                    std::to_string(lesson.prompts.size()) + " prompts; name one part for each prompt"});
    if (!lesson.sticksKeys.empty() && lesson.sticksKeys.size() != lesson.prompts.size())
        out.push_back({"sticksKeys", std::to_string(lesson.sticksKeys.size()) + " texts for " +
                                         std::to_string(lesson.prompts.size()) + " prompts; give one for each prompt"});
    return out;
}

// Describes the control lesson for scene files.
void registerLesson(host::Registry& r) {
    r.component<ControlLesson>("ControlLesson")
        .check(checkLesson)
        .field("prompts", &ControlLesson::prompts)
        .field("parts", &ControlLesson::parts)
        .field("degrees", &ControlLesson::degrees)
        .field("metres", &ControlLesson::metres)
        .field("done", &ControlLesson::done)
        .field("sticksKeys", &ControlLesson::sticksKeys)
        .optional(); // a lesson whose last prompt simply goes
}

} // namespace progression
