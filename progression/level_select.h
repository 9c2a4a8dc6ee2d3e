// The level select menu: lock marks on the buttons of levels not yet unlocked, and the
// operations its buttons call — open a level, open the free-drive map, quit, and open the store
// page of one of the maker's other games.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace progression {

class LevelKilitSistemi : public host::Component {
  public:
    host::Sprite kilittexture;         // the lock mark, put in place of a locked level's picture
    std::vector<host::Image> Leveller; // the 41 level buttons' images, level 1 first
    host::Canvas loadcanvas;           // the loading screen

    void onCreated() override;
    void onFirstFrame() override;

    void LevelAc(const std::string& kacincilevel);
    void freedriv();
    void exitt();
    void tavrok();
    void mizelan();
    void quentil();
    void pelsino();
    void vodrane();

  private:
    void notBuilt();
    void openStorePage(const char* game, bool withLanguage);
    bool reported_ = false;
};

// The address of another game's store page from the build's configuration
// (assets/config/store-pages.yaml), with the store's language parameter when asked for. Empty
// when the configuration lacks the store's address or the game's identifier.
std::string storePageAddress(const char* game, bool withLanguage);

// Describes the level select menu for scene files.
void registerLevelSelect(host::Registry& r);

} // namespace progression
