/*
 * Turns trigger entries and level starts into counts, label texts and objects shown or hidden.
 * Creation hides what must start hidden, the first frame reads the store and fills the labels, and
 * trigger entries drive what follows. The count in counter starts again with each load, while the
 * totals of RedCounter and RockDelivery live in the store and outlast it. Delays run as timed
 * sequences that the trigger handlers start without waiting for them. The registration at the end
 * binds the fields and operations by the names scene files use.
 */
#include "progression/level_scripts.h"

#include <algorithm>
#include <string>

#include "progression/catalogue.h"

namespace progression {

// --- counter -------------------------------------------------------------------------------------

void counter::onCreated() {
    if (!referencesSet(*this, reported_)) return;
    getin.setActive(false);
    kamyonustucanvas.setEnabled(false);
    oklar.setActive(false);
    aktiflestirilen.setActive(false);
}

void counter::onFirstFrame() {
    // Must come before SetCountText, which both prints the count and compares it with the target.
    // With a target of 0 that first call already opens the stage.
    count = 0;
    SetCountText();
    if (!referencesSet(*this, reported_)) return;
    winText.setText("");
}

// Counts entries, not distinct rocks: one that leaves and returns counts again, unlike in
// RockDelivery.
void counter::onTriggerEntered(host::Object other) {
    if (other.tag() != tags::kRock) return;
    host::log::info("çarptı");
    ++count;
    SetCountText();
}

void counter::SetCountText() {
    if (!referencesSet(*this, reported_)) return;
    countText.setText("Count: " + std::to_string(count));
    // With sayi at 3, a count of 2 stops here, while 3, 4 and later counts all go on. A rock past
    // the target therefore brings back a panel that okeykamyonustu has closed.
    if (count < sayi) return;
    getthese.setActive(false);
    inhere.setActive(false);
    getin.setActive(true);
    kamyonustucanvas.setEnabled(true);
    oklar.setActive(true);
    // Every run that reaches the target starts a sequence of its own; earlier ones run on.
    start(Example());
}

host::TimedSequence counter::Example() {
    // The waits add up: one object shows 5 s after the start, the other goes at 6 s.
    co_await host::wait(5);
    aktiflestirilen.setActive(true);
    co_await host::wait(1);
    kamyonustu.setActive(false);
}

void counter::okeykamyonustu() {
    if (!referencesSet(*this, reported_)) return;
    kamyonustucanvas.setEnabled(false);
}

// --- aktiflestirecek -----------------------------------------------------------------------------

void aktiflestirecek::onCreated() {
    if (!referencesSet(*this, reported_)) return;
    aktiflestirilen.setActive(false);
}

host::TimedSequence aktiflestirecek::entered(host::Object other) {
    if (other.tag() != tags::kRock) co_return;
    host::log::info("çarptı");
    co_await host::wait(6);
    // Checked after the wait, so it judges the reference as it is when the object is about to be
    // shown.
    if (!referencesSet(*this, reported_))
        co_return;
    aktiflestirilen.setActive(true);
}

// --- RedCounter ----------------------------------------------------------------------------------

void RedCounter::onFirstFrame() {
    // Replaces the member's initial 6. A key never written reads as 0, so the first entry then
    // gives 6, not 12.
    counter = host::store::read(key);
    if (countLabel) countLabel.setText(std::to_string(counter));
}

void RedCounter::onTriggerEntered(host::Object) {
    // The total wraps like the 32-bit integer it is, as the score does, instead of overflowing.
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 6u);
    host::store::write(key, counter);
    host::log::info(std::to_string(counter));
    if (countLabel) countLabel.setText(std::to_string(counter));
}

// --- levelchange ---------------------------------------------------------------------------------

const std::array<host::Object levelchange::*, 13>& levelchange::groups() {
    // Pointers to members, so one table serves every instance. The first frame and the
    // registration both index it, which keeps flag numbers and field names in step.
    static const std::array<host::Object levelchange::*, 13> g{
        &levelchange::level1objects,  &levelchange::level2objects,  &levelchange::level3objects,
        &levelchange::level4objects,  &levelchange::level5objects,  &levelchange::level6objects,
        &levelchange::level7objects,  &levelchange::level8objects,  &levelchange::level9objects,
        &levelchange::level10objects, &levelchange::level11objects, &levelchange::level12objects,
        &levelchange::level13objects};
    return g;
}

void levelchange::onFirstFrame() {
    // A group whose flag is not on keeps the state the scene gave it. kContentGroups must not
    // exceed the table's 13 entries, because the index is unchecked.
    for (int n = 1; n <= kContentGroups; ++n)
        if (host::store::read(contentFlagKey(n)) == kContentOn)
            (this->*groups()[static_cast<size_t>(n - 1)]).setActive(true);
}

// --- RockDelivery --------------------------------------------------------------------------------

void RockDelivery::onFirstFrame() {
    if (countLabel) countLabel.setText(std::to_string(host::store::read(keys::kDeliveryCount)));
}

void RockDelivery::onTriggerEntered(host::Object other) {
    if (other.tag() != tags::kRock) return;
    if (std::find(delivered_.begin(), delivered_.end(), other.id()) != delivered_.end()) return;
    delivered_.push_back(other.id());
    // Read afresh from the store instead of kept in a member, so the count builds on whatever is
    // stored at that moment.
    const int32_t count = host::store::read(keys::kDeliveryCount) + 1;
    host::store::write(keys::kDeliveryCount, count);
    if (countLabel) countLabel.setText(std::to_string(count));
}

void RockDelivery::retry() {
    // Zeroed before the load, so the fresh level's first frame shows 0.
    host::store::write(keys::kDeliveryCount, 0);
    host::scene::load(host::scene::currentIndex());
}

// Describes the small level scripts for scene files.
void registerLevelScripts(host::Registry& r) {
    using host::Access;
    r.component<counter>("counter")
        .field("getin", &counter::getin)
        .field("countText", &counter::countText)
        .field("winText", &counter::winText)
        .field("getthese", &counter::getthese)
        .field("inhere", &counter::inhere)
        .field("oklar", &counter::oklar)
        .field("sayi", &counter::sayi)
        .field("count", &counter::count, Access::Private)
        .field("kamyonustu", &counter::kamyonustu)
        .field("kamyonustucanvas", &counter::kamyonustucanvas)
        .field("aktiflestirilen", &counter::aktiflestirilen)
        .operation("okeykamyonustu", &counter::okeykamyonustu);
    r.component<aktiflestirecek>("aktiflestirecek")
        .field("aktiflestirilen", &aktiflestirecek::aktiflestirilen);
    r.component<RedCounter>("RedCounter")
        .field("counter", &RedCounter::counter, Access::Private)
        .field("key", &RedCounter::key, Access::Private)
        .field("countLabel", &RedCounter::countLabel)
        .optional(); // a level without a read-out of its total
    auto change = r.component<levelchange>("levelchange");
    // For n = 1 this binds "level1objects" to element 0.
    for (int n = 1; n <= kContentGroups; ++n)
        change.field("level" + std::to_string(n) + "objects",
                     levelchange::groups()[static_cast<size_t>(n - 1)]);
    r.component<RockDelivery>("RockDelivery")
        .field("countLabel", &RockDelivery::countLabel)
        .optional() // a level without a read-out of its count
        .operation("retry", &RockDelivery::retry);
}

} // namespace progression
