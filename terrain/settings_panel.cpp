/*
 * Shows the current quality level in a label and turns the panel's operations into level choices.
 * Each operation that picks a level ends in show(), which reads the level back from the
 * application instead of remembering it, so the label also follows changes made elsewhere.
 */
#include "terrain/settings_panel.h"

#include <cmath>

#include "host/terrain.h"

void QualitySettingsPanel::onFirstFrame() {
    show();
}

void QualitySettingsPanel::onFrame() {
    show();
}

void QualitySettingsPanel::show() {
    const int level = host::app::qualityLevel();
    // The label is optional; without one the buttons still change the level.
    if (levelLabel.empty()) return;
    // The level's name in the player's language; the configured name where the table has none.
    const std::string key = "quality." + std::to_string(level);
    std::string name = host::strings::text(key);
    if (name == key) name = host::quality::name(level);
    const std::string text = name + " (" + std::to_string(level) + ")";
    // This runs every frame, so the label is written only when its text differs.
    if (levelLabel.text() != text) levelLabel.setText(text);
}

void QualitySettingsPanel::previous() {
    const int level = host::app::qualityLevel();
    if (level > 0) host::quality::choose(level - 1);
    show();
}

void QualitySettingsPanel::next() {
    const int level = host::app::qualityLevel();
    // With six levels the last is 5, and 5 + 1 < 6 fails, so the choice stays put.
    if (level + 1 < host::quality::count()) host::quality::choose(level + 1);
    show();
}

void QualitySettingsPanel::choose(float level) {
    // NaN and infinity have no nearest whole level and are ignored. Halves round away from zero,
    // so 2.5 chooses 3.
    if (std::isfinite(level)) host::quality::choose(int(std::lround(level)));
    show();
}

void QualitySettingsPanel::back() {
    host::scene::load(backScene);
}

// Describes the quality settings panel for scene files.
void registerSettingsPanel(host::Registry& r) {
    r.component<QualitySettingsPanel>("QualitySettingsPanel")
        .field("levelLabel", &QualitySettingsPanel::levelLabel)
        .optional()
        .field("backScene", &QualitySettingsPanel::backScene)
        .operation("previous", &QualitySettingsPanel::previous)
        .operation("next", &QualitySettingsPanel::next)
        .operation("choose", &QualitySettingsPanel::choose)
        .operation("back", &QualitySettingsPanel::back);
}
