/*
 * Turns the motion of a vehicle into sound, frame by frame. VehicleSounds reads the body's
 * velocity, the engine state and the wheel findings of VehicleEffects, derives a target volume for
 * each looping layer and eases toward it, so layers fade instead of clicking. One-shot clips come
 * from changes between frames: a jump in velocity or a higher splash count. HydraulicSound uses
 * the same easing for one loop driven by the joint triggers.
 */
#include "vehicles/vehicle_sounds.h"

#include <algorithm>
#include <cmath>

#include "vehicles/actuators.h"
#include "vehicles/araba_script.h"
#include "vehicles/vehicle_effects.h"

namespace vehicles {

namespace {
// Moves `value` toward `target` by at most `rate` a second.
float approach(float value, float target, float rate, float dt) {
    // The step is clamped at the target, so a fade lands exactly on it; the stop test in
    // HydraulicSound relies on reaching 0.
    const float step = rate * dt;
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}
} // namespace

void VehicleSounds::onFirstFrame() {
    car_ = object().get<ArabaScript>();
    effects_ = object().get<VehicleEffects>();
}

void VehicleSounds::onFrame() {
    const float dt = host::time::delta();
    // With no time passed, the stored velocity stays as it was for the next comparison.
    if (dt <= 0) return;
    host::Body body = host::physics::bodyOf(object());
    const host::Vec3 v = body ? body.velocity() : host::Vec3{};
    const float speed = v.length();

    if (load) {
        // Under load: the throttle fades the layer in, the speed raises its pitch.
        const bool running = car_ && car_->ArabaCalisiyorMu();
        // The fallback of 20 also keeps the division below away from zero.
        const float top = car_ && car_->maksimumHiz > 0 ? car_->maksimumHiz : 20;
        const float ratio = std::clamp(speed / top, 0.0f, 1.0f);
        const float throttle = running && car_ ? std::abs(car_->vertical) : 0;
        // Full throttle gives 0.75 * 0.4 = 0.3 at a standstill and 0.15 + 0.75 = 0.9 at top speed;
        // coasting at half speed gives 0.075.
        const float target = running ? std::clamp(0.15f * ratio + 0.75f * throttle * (0.4f + 0.6f * ratio), 0.0f, 0.9f) : 0;
        load.setVolume(approach(load.volume(), target, 2.5f, dt));
        load.setPitch(0.7f + 0.7f * ratio + 0.1f * throttle);
        if (!load.isPlaying() && target > 0) load.play();
    }
    if (tyres) {
        float slide = 0;
        if (effects_)
            for (const VehicleEffects::WheelState& s : effects_->states())
                if (s.grounded && !s.inWater) slide = std::max(slide, s.slide);
        // With a threshold of 2.5, a slide of 4.5 m/s gives 0.5, and the cap of 0.8 is reached at
        // 5.7.
        const float target = std::clamp((slide - (effects_ ? effects_->slideSpeed : 2.5f)) / 4, 0.0f, 0.8f);
        tyres.setVolume(approach(tyres.volume(), target, 6, dt));
        tyres.setPitch(0.9f + 0.02f * std::min(slide, 10.0f));
        if (!tyres.isPlaying() && target > 0) tyres.play();
    }
    if (rolling) {
        // How fast the tyres roll over the ground: the fastest wheel on the ground and out of
        // the water (a car in the air, or settling onto its wheels at the start, is quiet).
        float rollingSpeed = effects_ ? 0 : std::hypot(v.x, v.z);
        if (effects_)
            for (const VehicleEffects::WheelState& s : effects_->states())
                if (s.grounded && !s.inWater) rollingSpeed = std::max(rollingSpeed, s.speed);
        const float ratio = std::clamp(rollingSpeed / 25, 0.0f, 1.0f);
        // At 12.5 m/s the ratio is 0.5 and the target 0.29.
        const float target = rollingSpeed > 0.5f ? 0.08f + 0.42f * ratio : 0;
        rolling.setVolume(approach(rolling.volume(), target, 1.5f, dt));
        rolling.setPitch(0.6f + 0.8f * ratio);
        if (!rolling.isPlaying() && target > 0) rolling.play();
    }
    // A knock: the body's velocity jumps in one frame by more than gravity and the brakes can.
    sinceKnock_ += dt;
    // The first frame has no earlier velocity, so it can't count as a knock.
    if (haveVelocity_ && !impact.empty()) {
        const float jolt = (v - lastVelocity_).length();
        // The quarter second keeps one collision spread over several frames from knocking
        // repeatedly.
        if (jolt > impactSpeed && sinceKnock_ > 0.25f) {
            host::audio::playClipAt(impact, transform().position(), std::clamp(jolt / 10, 0.3f, 1.0f));
            sinceKnock_ = 0;
            ++knocks_;
        }
    }
    lastVelocity_ = v;
    haveVelocity_ = true;
    // A lower count is taken over silently; several new splashes in one frame share one clip.
    if (effects_ && effects_->splashes() != splashes_) {
        if (effects_->splashes() > splashes_ && !splash.empty())
            host::audio::playClipAt(splash, transform().position());
        splashes_ = effects_->splashes();
    }
}

bool HydraulicSound::working() const {
    // Empty entries and objects without an actuator are skipped.
    for (const host::Object& o : joints)
        if (auto* j = o ? o.get<JointActuator>() : nullptr)
            if (j->soltriger || j->sagtriger) return true;
    return false;
}

void HydraulicSound::onFrame() {
    if (!source) return;
    const float dt = host::time::delta();
    const bool on = working();
    source.setVolume(approach(source.volume(), on ? volume : 0, 4, dt));
    if (on && !source.isPlaying()) source.play();
    // Stopping waits until the fade has reached silence.
    if (!on && source.volume() <= 0 && source.isPlaying()) source.stop();
}

void registerVehicleSounds(host::Registry& r) {
    // The optional fields are those onFrame tests before use, so a vehicle can leave out any
    // layer.
    r.component<VehicleSounds>("VehicleSounds")
        .field("load", &VehicleSounds::load)
        .optional()
        .field("tyres", &VehicleSounds::tyres)
        .optional()
        .field("rolling", &VehicleSounds::rolling)
        .optional()
        .field("impact", &VehicleSounds::impact)
        .optional()
        .field("splash", &VehicleSounds::splash)
        .optional()
        .field("impactSpeed", &VehicleSounds::impactSpeed);
    r.component<HydraulicSound>("HydraulicSound")
        .field("source", &HydraulicSound::source)
        .field("joints", &HydraulicSound::joints)
        .field("volume", &HydraulicSound::volume);
}

} // namespace vehicles
