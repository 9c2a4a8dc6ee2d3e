/*
 * Turns pointer events on the base picture into press-and-hold calls on two joints. A press fixes
 * the centre, later drags are measured from it and limited to the reach, and the resulting
 * position goes to drive once per axis. drive compares the wanted direction with the one it last
 * sent and calls the joint only on a change, so the two stored states must match what the joints
 * were last told. A second component picks buttons or sticks when it starts.
 */
#include "vehicles/joint_stick.h"

#include <algorithm>
#include <cmath>

namespace vehicles {

void JointStick::onFirstFrame() {
    if (!base) return;
    host::EventTrigger trigger = host::ui::eventTriggerOf(base, true);
    host::Ref<JointStick> self(this);
    trigger.add(host::PointerEventKind::Down, [self](const host::PointerEvent& e) {
        if (JointStick* s = self.get()) {
            const host::Vec3 c = s->base.transform().position();
            s->centre_ = {c.x, c.y};
            s->moveTo(e.position);
        }
    });
    trigger.add(host::PointerEventKind::Drag, [self](const host::PointerEvent& e) {
        if (JointStick* s = self.get()) s->moveTo(e.position);
    });
    trigger.add(host::PointerEventKind::Up, [self](const host::PointerEvent&) {
        if (JointStick* s = self.get()) s->letGo();
    });
}

float JointStick::reachPixels() const {
    const float w = float(host::input::screenWidth()), h = float(host::input::screenHeight());
    // The smaller screen ratio wins: 1280 x 600 gives 1.11, so a radius of 60 reaches about 67
    // pixels.
    const float scale = std::min(w / 960.0f, h > 0 ? h / 540.0f : w / 960.0f);
    // At least one pixel, because moveTo divides by the reach.
    return std::max(1.0f, radius * scale);
}

void JointStick::moveTo(host::Vec2 p) {
    const float reach = reachPixels();
    host::Vec2 d{p.x - centre_.x, p.y - centre_.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length > reach) d = {d.x * reach / length, d.y * reach / length};
    position_ = {d.x / reach, d.y / reach};
    if (knob) knob.setPosition({centre_.x + d.x, centre_.y + d.y, knob.position().z});
    drive(sideways ? sideways.get<JointActuator>() : nullptr, position_.x, sidewaysState_);
    drive(upDown ? upDown.get<JointActuator>() : nullptr, position_.y, upDownState_);
}

void JointStick::letGo() {
    position_ = {};
    if (knob) knob.setPosition({centre_.x, centre_.y, knob.position().z});
    drive(sideways ? sideways.get<JointActuator>() : nullptr, 0, sidewaysState_);
    drive(upDown ? upDown.get<JointActuator>() : nullptr, 0, upDownState_);
}

void JointStick::drive(JointActuator* joint, float value, int& state) {
    // The limits themselves count as still.
    const int want = value > deadZone ? 1 : value < -deadZone ? -1 : 0;
    if (!joint || want == state) return;
    // The old direction is released before the new one is pressed, since one drag can cross from
    // side to side.
    if (state < 0) joint->soldurdur();
    if (state > 0) joint->sagdurdur();
    if (want < 0) joint->soladon();
    if (want > 0) joint->sagadon();
    state = want;
}

void ExcavatorControlsChoice::onFirstFrame() {
    // Any value other than "sticks" shows the buttons.
    const bool sticksChosen = host::settings::get("excavator_controls") == "sticks";
    for (const host::Object& b : buttons)
        if (b) b.setActive(!sticksChosen);
    if (sticks) sticks.setActive(sticksChosen);
    for (const host::Object& o : withSticks)
        if (o) o.setActive(sticksChosen);
}

} // namespace vehicles
