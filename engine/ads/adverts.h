// The advert service. The desktop build shows its own full-screen house advert: it never
// blocks the caller, closes itself after a few seconds or when tapped, and a request made while
// one is showing is dropped (and logged), so a burst of requests shows one advert.
#pragma once

#include <functional>
#include <string>

namespace engine::ads {

class AdvertService {
  public:
    explicit AdvertService(std::function<void(const std::string&)> info, double showSeconds = 4.0)
        : info_(std::move(info)), showSeconds_(showSeconds) {}

    // Shows the advert now; returns at once. Dropped while one already shows.
    void request();
    bool showing() const { return showing_; }
    double remaining() const { return showing_ ? showSeconds_ - elapsed_ : 0.0; }
    int shownCount() const { return shown_; }

    // A tap anywhere while the advert shows closes it; the tap goes no further.
    // Returns whether the tap was taken.
    bool tap();
    // Game time passes; the advert closes itself when its time is up.
    void advance(double seconds);

  private:
    std::function<void(const std::string&)> info_;
    double showSeconds_;
    double elapsed_ = 0;
    bool showing_ = false;
    int shown_ = 0;
};

} // namespace engine::ads
