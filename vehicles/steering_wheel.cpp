/*
 * Turns pointer drags on a wheel picture, or presses of two buttons, into steering. Pointer events
 * change wheelAngle, and the wheel's own frame hook springs it back and redraws it. Its value, the
 * angle over the lock, then goes two ways: tekerdonus sets the angle of two physics wheels from it
 * directly, while SteeringAxisFeed scales it by the player's sensitivity and holds an input axis
 * at it. SteerButton holds an axis through the same scaling. What holds an axis must also let it
 * go, so both holders do this in their destructors too.
 */
#include "vehicles/steering_wheel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <limits>

#include "host/vehicle.h"
#include "vehicles/araba_script.h"

namespace vehicles {

namespace {
constexpr float kDeadRadius = 20; // pixels about the centre where a drag turns nothing
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kRestingAngle = 8 * std::numeric_limits<float>::denorm_min();
} // namespace

void steeringwhellon::onFirstFrame() {
    rectT = UI_Element.object().transform();
    if (maximumSteeringAngle == 0) {
        usable_ = false;
        host::log::error("steeringwhellon on " + object().name() +
                             ": maximumSteeringAngle is 0; the wheel needs a lock above 0 degrees "
                             "(the wheel stays still)",
                         object());
    }
    InitEventsSystem();
}

void steeringwhellon::InitEventsSystem() {
    host::EventTrigger trigger = host::ui::eventTriggerOf(UI_Element.object(), true);
    // The trigger outlives nothing of ours for sure: each callback finds this wheel anew and does
    // nothing once it has gone.
    host::Ref<steeringwhellon> self(this);
    trigger.add(host::PointerEventKind::Down, [self](const host::PointerEvent& e) {
        if (steeringwhellon* w = self.get()) w->PressEvent(e);
    });
    trigger.add(host::PointerEventKind::Drag, [self](const host::PointerEvent& e) {
        if (steeringwhellon* w = self.get()) w->DragEvent(e);
    });
    trigger.add(host::PointerEventKind::Up, [self](const host::PointerEvent& e) {
        if (steeringwhellon* w = self.get()) w->ReleaseEvent(e);
    });
}

float steeringwhellon::pointerAngle(host::Vec2 p) const {
    const host::Vec2 d = p - centerPoint;
    const host::Vec2 u{0, 1};
    const float n = std::sqrt((u.x * u.x + u.y * u.y) * (d.x * d.x + d.y * d.y));
    if (n < 1e-15f) return 0;
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. For d =
    // (100, -100) the cosine is -100 / 141.4 = -0.707, so the angle is 135.
    return std::acos(host::clamp((u.x * d.x + u.y * d.y) / n, -1, 1)) * kRadiansToDegrees;
}

void steeringwhellon::PressEvent(const host::PointerEvent& eventData) {
    wheelBeingHeld = true;
    centerPoint = host::ui::worldToScreenPoint(eventData.pressCamera, rectT.position());
    // The first drag is measured from here, so taking hold of the wheel at any point turns nothing
    // by itself.
    wheelPrevAngle = pointerAngle(eventData.position);
}

void steeringwhellon::DragEvent(const host::PointerEvent& eventData) {
    const host::Vec2 p = eventData.position;
    const float a = pointerAngle(p);
    if (usable_ && (p - centerPoint).length() > kDeadRadius) {
        // From (100, 0) to (100, -100) about the centre the angle goes from 90 to 135, so delta is
        // 45 and is added; the mirrored move on the left also gives 45 but is subtracted.
        const float delta = a - wheelPrevAngle;
        // The pointer angle is the same on both sides of the centre, so its side decides the
        // sense: a clockwise turn raises the angle on either side.
        if (p.x > centerPoint.x)
            wheelAngle += delta;
        else
            wheelAngle -= delta;
    }
    // Clamping at each event forgets the excess: with a lock of 40, a turn of 45 stops at 40 and
    // turning back by 45 gives -5.
    wheelAngle = host::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    // Moves on even inside the dead circle, or leaving it would add the whole angle passed there
    // in one jump.
    wheelPrevAngle = a;
}

void steeringwhellon::ReleaseEvent(const host::PointerEvent& eventData) {
    DragEvent(eventData);
    wheelBeingHeld = false;
}

void steeringwhellon::onFrame() {
    if (!wheelBeingHeld && !(std::fabs(wheelAngle) < kRestingAngle)) {
        const float step = wheelReleasedSpeed * host::time::delta();
        // A step larger than what is left would cross 0 and swing about it without end: with 2
        // degrees left and a step of 3.33, the wheel goes straight to 0.
        if (std::fabs(step) > std::fabs(wheelAngle))
            wheelAngle = 0;
        else if (wheelAngle > 0)
            wheelAngle -= step;
        else
            wheelAngle += step;
    }
    rectT.setLocalEulerAngles({0, 0, -wheelAngle});
}

float steeringwhellon::GetClampedValue() const {
    if (maximumSteeringAngle == 0) return 0;
    return wheelAngle / maximumSteeringAngle;
}

void tekerdonus::onFrame() {
    float h = DireksiyonInput;
    // Exactly 0 means the on-screen wheel was straight, and just then the axis takes over; a wheel
    // turned slightly still wins over a full key press.
    if (h == 0) h = host::input::axis("Horizontal");
    horizontal = h;
    // Read now, applied next frame: the wheels follow the on-screen wheel one frame late.
    steeringwhellon* wheel = direksiyon.get();
    if (wheel) {
        DireksiyonInput = wheel->GetClampedValue();
    } else if (!reported_) {
        reported_ = true;
        host::log::error("tekerdonus on " + object().name() + ": direksiyon is not set", object());
    }
    const float steer = horizontal * maksimumTekerAcisi;
    solOnTeker.setSteerAngle(steer);
    sagOnTeker.setSteerAngle(steer);
}

SteeringAxisFeed::~SteeringAxisFeed() {
    if (held_ != 0) host::vehicle::holdAxis(axis, 0);
}

namespace steering {
bool withButtons() {
    return host::settings::get("steering") == "buttons";
}
float sensitivity() {
    // Kept in the classic form ("1.5") whatever the player's language, like every file.
    const std::string text = host::settings::get("steering_sensitivity");
    float v = 1;
    // Parsing stops at the first character that does not fit, so 1.5x reads as 1.5, and fast
    // fails. The text inf or nan does parse, which is why the result is also tested for being
    // finite.
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || !std::isfinite(v)) return 1;
    return std::clamp(v, 0.5f, 2.0f);
}
float scaled(float value) {
    return std::clamp(value * sensitivity(), -1.0f, 1.0f);
}
} // namespace steering

void SteeringChoice::onFirstFrame() {
    const bool buttonsChosen = steering::withButtons();
    if (wheel) wheel.setActive(!buttonsChosen);
    if (buttons) buttons.setActive(buttonsChosen);
}

SteerButton::~SteerButton() {
    if (held_) host::vehicle::holdAxis(axis, 0);
}

void SteerButton::press() {
    held_ = true;
    host::vehicle::holdAxis(axis, steering::scaled(value));
}

void SteerButton::release() {
    // Without this, a release with no press before it would zero an axis this button does not
    // hold.
    if (!held_) return;
    held_ = false;
    host::vehicle::holdAxis(axis, 0);
}

void SteeringAxisFeed::onFrame() {
    steeringwhellon* wheel = direksiyon.get();
    const float v = wheel ? steering::scaled(wheel->GetClampedValue()) : 0;
    // The axis is told only of changes. A wheel that has gone counts as 0, so an axis still held
    // for it is let go.
    if (v == held_) return;
    held_ = v;
    host::vehicle::holdAxis(axis, v);
}

std::vector<host::FieldProblem> checkWheel(const steeringwhellon& w) {
    if (w.maximumSteeringAngle != 0) return {};
    return {{"maximumSteeringAngle",
             "maximumSteeringAngle is 0; the wheel needs a lock above 0 degrees, since its value "
             "is the angle divided by it"}};
}

void registerSteering(host::Registry& r) {
    using host::Access;
    using W = steeringwhellon;
    r.component<W>("steeringwhellon")
        .check(checkWheel)
        .field("UI_Element", &W::UI_Element)
        .field("rectT", &W::rectT, Access::Private)
        .field("centerPoint", &W::centerPoint, Access::Private)
        .field("maximumSteeringAngle", &W::maximumSteeringAngle)
        .field("wheelReleasedSpeed", &W::wheelReleasedSpeed)
        .field("wheelAngle", &W::wheelAngle, Access::Private)
        .field("wheelPrevAngle", &W::wheelPrevAngle, Access::Private)
        .field("wheelBeingHeld", &W::wheelBeingHeld, Access::Private)
        .operation("InitEventsSystem", &W::InitEventsSystem);
    using T = tekerdonus;
    r.component<T>("tekerdonus")
        .field("solOnTeker", &T::solOnTeker)
        .field("sagOnTeker", &T::sagOnTeker)
        .field("horizontal", &T::horizontal, Access::Private)
        .field("vertical", &T::vertical, Access::Private)
        .field("maksimumTekerAcisi", &T::maksimumTekerAcisi)
        .field("araba", &T::araba)
        .optional()
        .field("direksiyon", &T::direksiyon)
        .field("DireksiyonInput", &T::DireksiyonInput);
    using F = SteeringAxisFeed;
    r.component<F>("SteeringAxisFeed").field("direksiyon", &F::direksiyon).field("axis", &F::axis);
    r.component<SteeringChoice>("SteeringChoice")
        .field("wheel", &SteeringChoice::wheel)
        .field("buttons", &SteeringChoice::buttons);
    r.component<SteerButton>("SteerButton")
        .field("value", &SteerButton::value)
        .field("axis", &SteerButton::axis)
        .operation("press", &SteerButton::press)
        .operation("release", &SteerButton::release);
}

} // namespace vehicles
