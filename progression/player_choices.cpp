/*
 * Turns settings text into typed choices and lets the panel change them. The readers in choices go
 * back to the settings on each call, so the panel holds no copy that could drift. A tap reads the
 * current choice, keeps the next one and calls show, which rewrites the labels from what was kept.
 * The slider goes its own way: it is filled once on the first frame, and setSensitivity keeps its
 * value without touching the labels.
 */
#include "progression/player_choices.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace progression {

namespace choices {
bool steerWithButtons() {
    return host::settings::get(kSteering) == "buttons";
}
float steeringSensitivity() {
    // Kept in the classic form ("1.5") whatever the player's language, like every file.
    const std::string text = host::settings::get(kSensitivity);
    float v = 1;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // Unset text, "abc" and "nan" all read as 1, while "9" parses and is then clamped to 2. The
    // finite test is needed because a NaN would pass through clamp unchanged.
    if (text.empty() || r.ec != std::errc() || !std::isfinite(v)) return 1;
    return std::clamp(v, 0.5f, 2.0f);
}
bool excavatorSticks() {
    return host::settings::get(kExcavator) == "sticks";
}
} // namespace choices

void PlayerChoices::onFirstFrame() {
    if (sensitivity) sensitivity.setValue(choices::steeringSensitivity());
    show();
}

void PlayerChoices::show() {
    if (languageLabel) languageLabel.setText(host::strings::text("settings.language_name"));
    if (steeringLabel)
        steeringLabel.setText(host::strings::text(choices::steerWithButtons() ? "settings.steering_buttons"
                                                                              : "settings.steering_wheel"));
    if (excavatorLabel)
        excavatorLabel.setText(host::strings::text(choices::excavatorSticks() ? "settings.excavator_sticks"
                                                                              : "settings.excavator_buttons"));
}

void PlayerChoices::nextLanguage() {
    const std::vector<std::string> all = host::strings::languages();
    if (all.empty()) return;
    auto at = std::find(all.begin(), all.end(), host::strings::language());
    // Of three languages, the one at index 2 leads to (2 + 1) % 3 = 0, the first again. A current
    // language that is not in the list also leads to the first.
    const size_t next = at == all.end() ? 0 : size_t(at - all.begin() + 1) % all.size();
    host::strings::setLanguage(all[next]);
    show();
}

void PlayerChoices::nextSteering() {
    host::settings::keep(choices::kSteering, choices::steerWithButtons() ? "wheel" : "buttons");
    show();
}

void PlayerChoices::setSensitivity(float value) {
    if (!std::isfinite(value)) return;
    char text[32];
    // Three significant digits are kept, so 1.23456 is stored as "1.23". to_chars writes no
    // terminating zero, so the string must end at r.ptr.
    auto r = std::to_chars(text, text + sizeof text, std::clamp(value, 0.5f, 2.0f), std::chars_format::general, 3);
    host::settings::keep(choices::kSensitivity, std::string(text, r.ptr));
}

void PlayerChoices::nextExcavatorControls() {
    host::settings::keep(choices::kExcavator, choices::excavatorSticks() ? "buttons" : "sticks");
    show();
}

// Describes the player's choices panel for scene files.
void registerPlayerChoices(host::Registry& r) {
    r.component<PlayerChoices>("PlayerChoices")
        .field("languageLabel", &PlayerChoices::languageLabel)
        .field("steeringLabel", &PlayerChoices::steeringLabel)
        .optional()
        .field("sensitivity", &PlayerChoices::sensitivity)
        .optional()
        .field("excavatorLabel", &PlayerChoices::excavatorLabel)
        .optional()
        .operation("nextLanguage", &PlayerChoices::nextLanguage)
        .operation("nextSteering", &PlayerChoices::nextSteering)
        .operation("setSensitivity", &PlayerChoices::setSensitivity)
        .operation("nextExcavatorControls", &PlayerChoices::nextExcavatorControls);
}

} // namespace progression
