#include "progression/level_select.h"

#include "progression/catalogue.h"

namespace progression {

namespace {
constexpr const char* kStorePages = "store-pages";
} // namespace

void LevelKilitSistemi::onCreated() {
    if (!referencesSet(*this, reported_)) return;
    loadcanvas.setEnabled(false);
}

void LevelKilitSistemi::onFirstFrame() {
    // The menu needs one picture per level; with a short list or a hole in it the marks would
    // land on the wrong buttons, so none are put.
    bool listWhole = Leveller.size() == static_cast<size_t>(kLastLevel);
    for (size_t i = 0; listWhole && i < static_cast<size_t>(kLastLevel); ++i)
        if (Leveller[i].empty()) listWhole = false;
    if (!referencesSet(*this, reported_, {{"Leveller (41 images, level 1 first)", listWhole}})) return;
    for (int n = kFirstLevel + 1; n <= kLastLevel; ++n)
        if (!isUnlocked(host::store::read(levelName(n))))
            Leveller[static_cast<size_t>(n - 1)].setSprite(kilittexture);
}

void LevelKilitSistemi::LevelAc(const std::string& kacincilevel) {
    int n = matchLevel(kacincilevel, kLastLevel);
    if (n == 0) return;
    if (!referencesSet(*this, reported_)) return;
    // The loading canvas stays up only while a scene is on its way: a level whose scene cannot
    // be loaded logs its error and leaves the menu usable.
    if (n == kFirstLevel) {
        loadcanvas.setEnabled(true);
        if (!host::scene::load(kacincilevel)) notBuilt();
        return;
    }
    if (isUnlocked(host::store::read(levelName(n)))) {
        if (host::scene::load(kacincilevel))
            loadcanvas.setEnabled(true);
        else
            notBuilt();
    } else {
        host::log::info("level açık değil");
        // The log line is for the developer; the player is told which level opens this one.
        host::app::showMessage(host::strings::format("menu.locked", {std::to_string(n), std::to_string(n - 1)}));
    }
}

// An open level whose scene is not in this build: the loading screen stays down and the player
// is told, instead of a tap that seems to do nothing.
void LevelKilitSistemi::notBuilt() {
    loadcanvas.setEnabled(false);
    host::app::showMessage(host::strings::text("menu.not_built"));
}

void LevelKilitSistemi::freedriv() {
    host::scene::load(scenes::kFreeDrive);
}

void LevelKilitSistemi::exitt() {
    host::app::quit();
}

void LevelKilitSistemi::tavrok() {
    openStorePage("tavrok", true);
}
void LevelKilitSistemi::mizelan() {
    openStorePage("mizelan", false);
}
void LevelKilitSistemi::quentil() {
    openStorePage("quentil", true);
}
void LevelKilitSistemi::pelsino() {
    openStorePage("pelsino", true);
}
void LevelKilitSistemi::vodrane() {
    openStorePage("vodrane", true);
}

std::string storePageAddress(const char* game, bool withLanguage) {
    std::string store = host::app::setting(kStorePages, "store");
    std::string id = host::app::setting(kStorePages, game);
    if (store.empty() || id.empty()) return {};
    std::string address = store + "?id=" + id;
    if (withLanguage) address += "&hl=tr";
    return address;
}

void LevelKilitSistemi::openStorePage(const char* game, bool withLanguage) {
    std::string address = storePageAddress(game, withLanguage);
    if (address.empty()) {
        host::log::warning(std::string("the store page of '") + game +
                           "' is not configured (assets/config/store-pages.yaml needs 'store' and '" + game +
                           "'); nothing is opened");
    } else if (address.rfind("https:", 0) != 0) {
        host::log::warning(std::string("the store page of '") + game + "' is not an https: address (" +
                           address + "); nothing is opened");
    } else if (host::app::openUrl(address)) {
        return;
    }
    // Refused, or no browser or store app to hand it to: the player is told, not left waiting.
    host::app::showMessage(host::strings::text("menu.store_failed"));
}

// Describes the level select menu for scene files.
void registerLevelSelect(host::Registry& r) {
    r.component<LevelKilitSistemi>("LevelKilitSistemi")
        .field("kilittexture", &LevelKilitSistemi::kilittexture)
        .field("Leveller", &LevelKilitSistemi::Leveller)
        .field("loadcanvas", &LevelKilitSistemi::loadcanvas)
        .operation("LevelAc", &LevelKilitSistemi::LevelAc)
        .operation("freedriv", &LevelKilitSistemi::freedriv)
        .operation("exitt", &LevelKilitSistemi::exitt)
        .operation("tavrok", &LevelKilitSistemi::tavrok)
        .operation("mizelan", &LevelKilitSistemi::mizelan)
        .operation("quentil", &LevelKilitSistemi::quentil)
        .operation("pelsino", &LevelKilitSistemi::pelsino)
        .operation("vodrane", &LevelKilitSistemi::vodrane);
}

} // namespace progression
