// The outrigger legs: after the player presses the legs button, the referenced object sinks,
// gently at first and faster over lerpTime seconds, then at its full rate every frame.
#pragma once

#include "host/host.h"

namespace vehicles {

class ayaklar : public host::Component {
  public:
    host::Object wall;
    host::Vec3 startPos;
    host::Vec3 endPos;
    float distance = 0.4f;
    float lerpTime = 2.5f;
    float currentlerpTime = 0;
    bool keyhit = false;

    void asain() { keyhit = true; }
    void Button_Click();
    void onFrame() override;
};

void registerLegs(host::Registry& r);

} // namespace vehicles
