/*
 * Watches the score frame by frame and ends the game once, when it equals the target held by the
 * SumScore on the same object. The end panel stays hidden from creation until then, and shown_
 * stops the watching afterwards.
 */
#include "progression/game_end.h"

#include <string>

#include "progression/catalogue.h"
#include "progression/score.h"

namespace progression {

void GameEnd::onCreated() {
    if (!referencesSet(*this, reported_)) return;
    endcanvas.setEnabled(false);
    if (object().get<SumScore>() == nullptr)
        host::log::error("GameEnd on '" + object().name() +
                             "': no SumScore on the same object, so there is no target to reach",
                         object());
}

void GameEnd::onFrame() {
    if (shown_) return;
    const SumScore* completion = object().get<SumScore>();
    if (completion == nullptr || completion->levelsayisi != SumScore::Score()) return;
    if (!referencesSet(*this, reported_)) return;
    show(completion->levelsayisi);
}

int GameEnd::levelsCompleted() const {
    int done = 0;
    // Level n counts once level n + 1 is open, so the keys run from level2 to level41 and give at
    // most 40; the shown panel adds the last level, making 41.
    for (int n = kFirstLevel + 1; n <= kLastLevel; ++n)
        if (isUnlocked(host::store::read(levelName(n)))) ++done;
    return done + (shown_ ? 1 : 0);
}

void GameEnd::show(int target) {
    // Must be set before the summary is built, because levelsCompleted counts the last level
    // through it.
    shown_ = true;
    hud.setEnabled(false);
    endcanvas.setEnabled(true);
    summary.setText(host::strings::format(
        "panel.end_summary", {std::to_string(levelsCompleted()), std::to_string(kLastLevel), std::to_string(target)}));
    // The body is optional, so the reference check does not guarantee it.
    if (!rb.empty()) freeze(rb);
    host::log::info("Game completed: " + std::to_string(levelsCompleted()) + " of " + std::to_string(kLastLevel) +
                    " levels");
}

// Describes the last level's end for scene files.
void registerGameEnd(host::Registry& r) {
    r.component<GameEnd>("GameEnd")
        .field("endcanvas", &GameEnd::endcanvas)
        .field("hud", &GameEnd::hud)
        .field("summary", &GameEnd::summary)
        .field("rb", &GameEnd::rb)
        .optional(); // a last level that leaves its vehicle free behind the panel
}

} // namespace progression
