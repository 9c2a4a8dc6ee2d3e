#include "terrain/settings_panel.h"

#include <cmath>

#include "host/terrain.h"

void QualitySettingsPanel::onFirstFrame() {
    show();
}

void QualitySettingsPanel::show() {
    const int level = host::app::qualityLevel();
    if (!levelLabel.empty())
        levelLabel.setText(host::quality::name(level) + " (" + std::to_string(level) + ")");
}

void QualitySettingsPanel::previous() {
    const int level = host::app::qualityLevel();
    if (level > 0) host::quality::choose(level - 1);
    show();
}

void QualitySettingsPanel::next() {
    const int level = host::app::qualityLevel();
    if (level + 1 < host::quality::count()) host::quality::choose(level + 1);
    show();
}

void QualitySettingsPanel::choose(float level) {
    if (std::isfinite(level)) host::quality::choose(int(std::lround(level)));
    show();
}

void QualitySettingsPanel::back() {
    host::scene::load(backScene);
}
