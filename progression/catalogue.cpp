/*
 * Turns level numbers into texts and back, and holds the panel changes and reference checks that
 * several components call. The flag key, the match and the unlock write all go through levelName,
 * so they agree on the spelling.
 */
#include "progression/catalogue.h"

namespace progression {

std::string levelName(int n) {
    return "level" + std::to_string(n);
}

std::string contentFlagKey(int n) {
    return levelName(n) + "on";
}

int matchLevel(std::string_view text, int last) {
    // Whole texts are compared, so "level07" matches nothing; a `last` below 1 leaves the loop
    // empty and gives 0.
    for (int n = kFirstLevel; n <= last; ++n)
        if (text == levelName(n)) return n;
    return 0;
}

bool isUnlocked(int32_t stored) {
    return stored == kUnlocked;
}

void freeze(host::Body body) {
    body.setKinematic(true);
    body.setDetectCollisions(false);
}

void showFinishPanel(int finished, std::initializer_list<host::Canvas> hud, host::Canvas finishPanel) {
    host::store::write(levelName(finished + 1), kUnlocked);
    for (const host::Canvas& c : hud)
        c.setEnabled(false);
    finishPanel.setEnabled(true);
}

void showCrashPanel(std::initializer_list<host::Canvas> hud, host::Canvas crashPanel) {
    for (const host::Canvas& c : hud)
        c.setEnabled(false);
    crashPanel.setEnabled(true);
}

bool referencesSet(const host::Component& c, bool& reported, std::initializer_list<Needed> more) {
    std::string_view missing = host::unsetReference(c);
    // The first gap is the one named: an unset reference hides failed conditions in `more`, and an
    // earlier condition hides later ones.
    for (const Needed& n : more)
        if (missing.empty() && !n.set) missing = n.field;
    if (missing.empty()) return true;
    if (!reported) {
        reported = true;
        host::log::error(std::string(host::registeredName(c)) + " on '" + c.object().name() + "': '" +
                             std::string(missing) + "' is not set in the scene, so it does nothing",
                         c.object());
    }
    return false;
}

} // namespace progression
