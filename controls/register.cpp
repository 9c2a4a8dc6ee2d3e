#include "controls/register.h"

#include "controls/help_overlay.h"
#include "controls/joysticks.h"
#include "controls/movers.h"
#include "controls/ui_samples.h"
#include "host/text.h"

using host::Access;

namespace {

// The rotate stick has every field of the move stick.
// A radius of 0 or below leaves the knob nowhere to go: --validate says so at the field.
template <class Stick> std::vector<host::FieldProblem> checkStick(const Stick& s) {
    if (s.R > 0) return {};
    return {{"R", "the radius must be above 0 pixels, found " + host::text::formatFloat(s.R)}};
}

template <class Stick> void stickFields(host::TypeBuilder<Stick> b) {
    using controls::JoystickMove;
    b.check(&checkStick<Stick>)
        .field("R", static_cast<float Stick::*>(&JoystickMove::R))
        .field("_r", static_cast<float Stick::*>(&JoystickMove::_r), Access::Private)
        .field("centerPos", static_cast<host::Vec2 Stick::*>(&JoystickMove::centerPos), Access::Private)
        .field("_h", static_cast<float Stick::*>(&JoystickMove::_h), Access::Private)
        .field("_v", static_cast<float Stick::*>(&JoystickMove::_v), Access::Private);
}

} // namespace

void registerControls(host::Registry& r) {
    using namespace controls;
    r.component<HelpOverlay>("HelpOverlay")
        .field("overlay", &HelpOverlay::overlay)
        .operation("toggle", &HelpOverlay::toggle)
        .operation("close", &HelpOverlay::close);
    stickFields(r.component<JoystickMove>("JoystickMove"));
    stickFields(r.component<JoystickRotate>("JoystickRotate"));
    r.component<JoystickFire>("JoystickFire").field("_fire", &JoystickFire::_fire, Access::Private);
    r.component<CubeControl>("CubeControl");

    r.component<Player>("Player")
        .field("moveSpeed", &Player::moveSpeed)
        .field("rotationSpeed", &Player::rotationSpeed);
    r.component<Player1>("Player1")
        .field("movementSpeed", &Player1::movementSpeed)
        .field("turningSpeed", &Player1::turningSpeed);
    r.component<HeroControl>("HeroControl").field("agent", &HeroControl::agent, Access::Private);
    r.component<CircleMoverSample>("CircleMoverSample")
        .field("moveSpeed", &CircleMoverSample::moveSpeed, Access::Private)
        .field("torque", &CircleMoverSample::torque, Access::Private)
        .field("rb", &CircleMoverSample::rb, Access::Private);

    r.component<ValueScript>("ValueScript")
        .field("Clamp5", &ValueScript::Clamp5)
        .field("textValue", &ValueScript::textValue, Access::Private)
        .field("slider", &ValueScript::slider, Access::Private)
        .operation("UpdateValue", &ValueScript::UpdateValue);
    r.component<ViewModel>("ViewModel")
        .field("buttonText", &ViewModel::buttonText)
        .field("cube", &ViewModel::cube)
        .field("slider", &ViewModel::slider)
        .operation("Slider_Changed", &ViewModel::Slider_Changed)
        .operation("Button_Click", &ViewModel::Button_Click)
        .operation("Button_String", &ViewModel::Button_String)
        .operation("Toggle_Changed", &ViewModel::Toggle_Changed)
        .operation("Text_Changed", &ViewModel::Text_Changed);
}
