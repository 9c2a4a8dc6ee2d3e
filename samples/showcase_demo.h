// The showcase scene's own demo: the slider spins the red box, the toggle shows it, one button
// greets and another asks for the house advert.
#pragma once

#include <string>

#include "host/host.h"

namespace samples {

class ShowcaseDemo : public host::Component {
  public:
    host::Label label;
    host::Object cube;
    float spin = 0; // degrees per second

    void onFrame() override;
    void setSpin(float degreesPerSecond) { spin = degreesPerSecond; }
    void showCube(bool on);
    void greet(std::string who);
    void advert() { host::ads::showInterstitial(); }
    int greetings = 0;
};

void registerShowcaseDemo(host::Registry& r);

} // namespace samples
