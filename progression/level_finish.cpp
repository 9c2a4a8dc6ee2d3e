#include "progression/level_finish.h"

#include "progression/catalogue.h"

namespace progression {

namespace {
// The finish tags run to level 21; the delivery levels to 27 (each unlocks the one after).
constexpr int kLastFinishTag = 21;
constexpr int kLastDeliveryLevel = 27;
} // namespace

// --- LevelFinish ---------------------------------------------------------------------------------

void LevelFinish::onCreated() {
    if (!referencesSet(*this, reported_)) return;
    finishcanvas.setEnabled(false);
}

void LevelFinish::onTriggerEntered(host::Object temas) {
    // The finish's tag names the level it finishes, whatever scene it stands in.
    for (int n = kFirstLevel; n <= kLastFinishTag; ++n) {
        if (!temas.compareTag(levelName(n))) continue;
        // A car-only level has no trailer, and a level may go without a minimap: either left
        // empty skips only its own step, and the level still unlocks, shows its panel and freezes.
        if (!referencesSet(*this, reported_)) return;
        showFinishPanel(n, {rcccanvas}, finishcanvas);
        DisableRagdoll();
        if (!rbtrailer.empty()) DisableRagdolltarailer();
        if (!minimap.empty()) minimap.setActive(false);
    }
}

void LevelFinish::okey() {
    host::scene::load(scenes::kMenu);
}

void LevelFinish::DisableRagdoll() {
    freeze(rb);
}

void LevelFinish::DisableRagdolltarailer() {
    freeze(rbtrailer);
}

// --- LevelFinishden ------------------------------------------------------------------------------

void LevelFinishden::onCreated() {
    if (!referencesSet(*this, reported_)) return;
    finishcanvas.setEnabled(false);
}

void LevelFinishden::onFirstFrame() {
    toplamsayilar = host::store::read(keys::kDeliveryCount);
}

void LevelFinishden::onFrame() {
    toplamsayilar = host::store::read(keys::kDeliveryCount);
    if (levelsayisi != toplamsayilar) return;
    int n = matchLevel(host::scene::currentName(), kLastDeliveryLevel);
    if (n == 0) return;
    if (!referencesSet(*this, reported_)) return;
    showFinishPanel(n, {rcccanvas}, finishcanvas);
    DisableRagdoll();
}

void LevelFinishden::okey() {
    host::scene::load(scenes::kMenu);
    toplamsayilar = 0;
    host::store::write(keys::kDeliveryCount, 0);
}

void LevelFinishden::deleteAll() {
    host::store::deleteAll();
}

void LevelFinishden::DisableRagdoll() {
    freeze(rb);
}

// Describes the finish zone and the delivery count completions for scene files.
void registerLevelFinish(host::Registry& r) {
    r.component<LevelFinish>("LevelFinish")
        .field("rcccanvas", &LevelFinish::rcccanvas)
        .field("finishcanvas", &LevelFinish::finishcanvas)
        .field("minimap", &LevelFinish::minimap)
        .optional()
        .field("rb", &LevelFinish::rb)
        .field("rbtrailer", &LevelFinish::rbtrailer)
        .optional()
        .operation("okey", &LevelFinish::okey);
    r.component<LevelFinishden>("LevelFinishden")
        .field("rcccanvas", &LevelFinishden::rcccanvas)
        .field("finishcanvas", &LevelFinishden::finishcanvas)
        .field("rb", &LevelFinishden::rb)
        .field("levelsayisi", &LevelFinishden::levelsayisi)
        .field("toplamsayilar", &LevelFinishden::toplamsayilar)
        .operation("okey", &LevelFinishden::okey)
        .operation("delete", &LevelFinishden::deleteAll);
}

} // namespace progression
