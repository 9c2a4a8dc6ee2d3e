/*
 * Runs one advert at a time on game time: request() opens it, and tap() or enough advance() calls
 * close it.
 */
#include "engine/ads/adverts.h"

namespace engine::ads {

void AdvertService::request() {
    if (showing_) {
        if (info_) info_("advert request dropped: an advert is already showing");
        return;
    }
    showing_ = true;
    // Without this reset a second advert would inherit the first one's time and close early.
    elapsed_ = 0;
    ++shown_;
}

bool AdvertService::tap() {
    if (!showing_) return false;
    showing_ = false;
    return true;
}

void AdvertService::advance(double seconds) {
    if (!showing_) return;
    elapsed_ += seconds;
    if (elapsed_ >= showSeconds_) showing_ = false;
}

} // namespace engine::ads
