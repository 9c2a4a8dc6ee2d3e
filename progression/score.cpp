/*
 * Keeps the run's score and decides when a points level is won. A scoring object that touches a
 * finish zone calls SumScore::Add, which changes a RunScore held outside any scene.
 * SumScore::onFrame compares that score with the level's target and, when they are equal, asks for
 * the advert, shows the finish panel and freezes its body. SumScoreManager and totalscore feed
 * their labels by polling, so nothing has to notify them of a change.
 */
#include "progression/score.h"

#include <string>

#include "progression/catalogue.h"

namespace progression {

namespace {
// The points levels run to level 40, which unlocks the last one.
constexpr int kLastScoreLevel = kLastLevel - 1;

// What the points levels keep for the whole run.
struct RunScore {
    int32_t score = 0;
    host::Ref<SumScoreManager> manager;
};
RunScore& run() {
    return host::run::state<RunScore>();
}
} // namespace

// --- SumScore ------------------------------------------------------------------------------------

int32_t SumScore::Score() {
    return run().score;
}

void SumScore::setScore(int32_t value) {
    run().score = value;
}

void SumScore::onCreated() {
    if (!referencesSet(*this, reported_)) return;
    finishcanvas.setEnabled(false);
}

void SumScore::onFrame() {
    if (host::input::keyDown(host::Key::Escape)) {
        // The load lands after the frame, so the rest of this frame sees the score at 0.
        host::scene::load(scenes::kMenu);
        setScore(0);
    }
    // Only equality wins: with a target of 10, a score going from 8 to 12 does not finish the
    // level. While the two stay equal, the code below runs again in every frame.
    if (levelsayisi != Score()) return;
    // The advert comes before the level name is looked at, so a scene outside the points levels
    // still asks for one. Clearing the flag keeps the following frames from asking again.
    if (reklamgosterildi) {
        host::ads::showInterstitial();
        reklamgosterildi = false;
    }
    int n = matchLevel(host::scene::currentName(), kLastScoreLevel);
    if (n == 0) return;
    if (!referencesSet(*this, reported_)) return;
    showFinishPanel(n, {rcccanvas, dualcanvas, ondecanvas, arkadacanvas}, finishcanvas);
    DisableRagdoll();
}

void SumScore::Add(int32_t pointsToAdd) {
    host::log::info(std::to_string(pointsToAdd) + " points " + (pointsToAdd > 0 ? "added" : "removed"));
    // The score wraps like the 32-bit integer it is rather than overflowing into undefined behaviour.
    setScore(static_cast<int32_t>(static_cast<uint32_t>(Score()) + static_cast<uint32_t>(pointsToAdd)));
}

void SumScore::Subtract(int32_t pointsToSubtract) {
    // Negating in unsigned arithmetic keeps the lowest 32-bit value defined, which plain negation
    // would not. Subtract(4) becomes Add(-4), so the log reads "-4 points removed".
    Add(static_cast<int32_t>(0u - static_cast<uint32_t>(pointsToSubtract)));
}

void SumScore::no() {
    setScore(0);
    host::scene::load(scenes::kMenu);
}

void SumScore::yes() {
    setScore(0);
    host::scene::load(host::scene::currentIndex());
}

void SumScore::okey() {
    host::scene::load(scenes::kMenu);
    setScore(0);
}

void SumScore::savemoney() {
    setScore(0);
    host::log::info(std::to_string(my_param));
}

void SumScore::deleteAll() {
    host::store::deleteAll();
}

void SumScore::DisableRagdoll() {
    freeze(rb);
}

// --- SumScoreManager -----------------------------------------------------------------------------

host::Ref<SumScoreManager>& SumScoreManager::instance() {
    return run().manager;
}

void SumScoreManager::onCreated() {
    // The first manager takes the slot and any later one destroys its whole object, not just the
    // component. The label check below still runs for the one being removed, so it can log an
    // error too.
    if (instance().empty())
        instance() = this;
    else
        host::scene::destroy(object());
    if (field.empty())
        host::log::error("Missing reference to 'field' on <b>SumScoreManager</b> component", object());
}

void SumScoreManager::onFrame() {
    // A missing label was reported once at creation; every frame would only repeat it.
    if (field.empty()) return;
    field.setText(std::to_string(SumScore::Score()));
}

// --- score ---------------------------------------------------------------------------------------

void score::onTriggerEntered(host::Object temas) {
    if (temas.tag() != tags::kFinishZone) return;
    SumScore::Add(points);
    start(Example());
}

host::TimedSequence score::Example() {
    co_await host::wait(1);
    // The body is looked up after the wait, so the object keeps moving for its last second and the
    // lookup reflects its state at that moment.
    host::Body own = host::physics::bodyOf(object());
    if (own.empty()) {
        host::log::error("score on '" + object().name() +
                             "': the object has no rigid body of its own to freeze",
                         object());
        co_return;
    }
    freeze(own);
}

// --- totalscore ----------------------------------------------------------------------------------

void totalscore::onFirstFrame() {
    refresh();
}

void totalscore::onFrame() {
    refresh();
}

void totalscore::refresh() {
    // The amount is read before the label is checked, so param follows the store even when there
    // is no label to show it.
    param = host::store::read(keys::kStoredAmount);
    if (!referencesSet(*this, reported_)) return;
    field.setText(std::to_string(param));
}

// Describes the score, its board, the scoring objects and the stored amount for scene files.
void registerScore(host::Registry& r) {
    using host::Access;
    r.component<SumScore>("SumScore")
        .field("rcccanvas", &SumScore::rcccanvas)
        .field("finishcanvas", &SumScore::finishcanvas)
        .field("ondecanvas", &SumScore::ondecanvas)
        .field("arkadacanvas", &SumScore::arkadacanvas)
        .field("dualcanvas", &SumScore::dualcanvas)
        .field("reklamgosterildi", &SumScore::reklamgosterildi, Access::Private)
        .field("rb", &SumScore::rb)
        .field("levelsayisi", &SumScore::levelsayisi)
        .operation("no", &SumScore::no)
        .operation("yes", &SumScore::yes)
        .operation("okey", &SumScore::okey)
        .operation("savemoney", &SumScore::savemoney)
        .operation("delete", &SumScore::deleteAll);
    r.component<SumScoreManager>("SumScoreManager").field("field", &SumScoreManager::field);
    r.component<score>("score").field("points", &score::points);
    r.component<totalscore>("totalscore")
        .field("field", &totalscore::field)
        .field("param", &totalscore::param);
}

} // namespace progression
