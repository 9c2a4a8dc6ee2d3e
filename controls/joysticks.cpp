#include "controls/joysticks.h"

#include <string>

#include "host/text.h"

namespace controls {

namespace {
// The sticks' slots, kept for the whole run.
struct RunSticks {
    host::Ref<JoystickMove> move;
    host::Ref<JoystickRotate> rotate;
    host::Ref<JoystickFire> fire;
};
RunSticks& sticks() {
    return host::run::state<RunSticks>();
}
} // namespace

host::Ref<JoystickMove>& JoystickMove::instance() {
    return sticks().move;
}
host::Ref<JoystickRotate>& JoystickRotate::instance() {
    return sticks().rotate;
}
host::Ref<JoystickFire>& JoystickFire::instance() {
    return sticks().fire;
}

void JoystickMove::checkRadius() const {
    if (R > 0) return;
    host::log::error("JoystickMove on '" + object().name() + "': R must be above 0, found " +
                         host::text::formatFloat(R) + "; the knob stays on its centre",
                     object());
}

void JoystickMove::onCreated() {
    checkRadius();
    if (instance().empty()) instance() = this;
}

void JoystickRotate::onCreated() {
    if (!instance().empty()) {
        host::scene::destroy(object());
        return;
    }
    checkRadius();
    instance() = this;
}

void JoystickMove::onFirstFrame() {
    _r = R * (static_cast<float>(host::input::screenWidth()) / 960.0f);
    // A radius of zero or below (reported at creation) keeps the knob at rest rather than
    // throwing it to the far side of its centre.
    if (!(_r > 0)) _r = 0;
    host::Vec3 p = transform().position();
    centerPos = {p.x, p.y};
    host::EventTrigger events = host::ui::eventTriggerOf(object(), true);
    events.add(host::PointerEventKind::Drag, [this](const host::PointerEvent& e) { drag(e.position); });
    events.add(host::PointerEventKind::EndDrag, [this](const host::PointerEvent&) { endDrag(); });
}

void JoystickMove::drag(host::Vec2 pointer) {
    SetHAndF(pointer - host::Vec2{20, 20});
}

void JoystickMove::endDrag() {
    host::log::info("End Drag" + host::text::vec2(centerPos));
    transform().setPosition({centerPos.x, centerPos.y, 0});
    SetHAndF(centerPos);
}

void JoystickMove::SetHAndF(host::Vec2 p) {
    host::Vec2 offset = p - centerPos;
    float length = offset.length();
    if (length > _r) p = centerPos + offset * (_r / length);
    transform().setPosition({p.x, p.y, 0});
    host::Vec2 d = p - centerPos;
    _h = d.x;
    _v = d.y;
}

void JoystickFire::onCreated() {
    if (!instance().empty()) {
        host::scene::destroy(object());
        return;
    }
    instance() = this;
    host::EventTrigger events = host::ui::eventTriggerOf(object(), true);
    events.add(host::PointerEventKind::Down, [this](const host::PointerEvent&) { _fire = true; });
    events.add(host::PointerEventKind::Up, [this](const host::PointerEvent&) { _fire = false; });
}

void CubeControl::onFrame() {
    JoystickRotate* stick = JoystickRotate::instance().get();
    JoystickFire* fire = JoystickFire::instance().get();
    if (!stick || !fire) {
        // An authoring error of the scene: said once, not every frame.
        if (!reportedMissing_)
            host::log::error("CubeControl on '" + object().name() + "': the scene has no " +
                                 (stick ? "JoystickFire" : "JoystickRotate"),
                             object());
        reportedMissing_ = true;
    }
    if (stick) {
        host::Transform t = transform();
        t.lookAt(t.position() + host::Vec3{stick->H(), 0, stick->V()}, host::Vec3::up());
    }
    if (fire && fire->Fire()) host::log::info("fire");
}

namespace {

// The rotate stick has every field of the move stick.
// A radius of 0 or below leaves the knob nowhere to go: --validate says so at the field.
template <class Stick> std::vector<host::FieldProblem> checkStick(const Stick& s) {
    if (s.R > 0) return {};
    return {{"R", "the radius must be above 0 pixels, found " + host::text::formatFloat(s.R)}};
}

template <class Stick> void stickFields(host::TypeBuilder<Stick> b) {
    using host::Access;
    b.check(&checkStick<Stick>)
        .field("R", static_cast<float Stick::*>(&JoystickMove::R))
        .field("_r", static_cast<float Stick::*>(&JoystickMove::_r), Access::Private)
        .field("centerPos", static_cast<host::Vec2 Stick::*>(&JoystickMove::centerPos), Access::Private)
        .field("_h", static_cast<float Stick::*>(&JoystickMove::_h), Access::Private)
        .field("_v", static_cast<float Stick::*>(&JoystickMove::_v), Access::Private);
}

} // namespace

// Describes the sticks, the fire button and the cube they drive for scene files.
void registerJoysticks(host::Registry& r) {
    using host::Access;
    stickFields(r.component<JoystickMove>("JoystickMove"));
    stickFields(r.component<JoystickRotate>("JoystickRotate"));
    r.component<JoystickFire>("JoystickFire").field("_fire", &JoystickFire::_fire, Access::Private);
    r.component<CubeControl>("CubeControl");
}

} // namespace controls
