/*
 * Adds dust, splashes, skid marks and exhaust smoke to a moving vehicle. Each frame rebuilds a
 * state for each wheel from the body's motion and the wheel's pose, and what is emitted follows
 * from that state: water comes first, since a wheel in water leaves no dust or marks. The state
 * and the dust owed share the wheel's index, so the three lists must stay equally long.
 */
#include "vehicles/vehicle_effects.h"

#include <algorithm>
#include <cmath>

#include "vehicles/araba_script.h"

namespace vehicles {

namespace fx = host::effects;

void VehicleEffects::onFirstFrame() {
    car_ = object().get<ArabaScript>();
    states_.assign(wheels.size(), {});
    dustDue_.assign(wheels.size(), 0);
}

void VehicleEffects::onFrame() {
    const float dt = host::time::delta();
    if (dt <= 0) return;
    if (states_.size() != wheels.size()) onFirstFrame();
    host::Body body = host::physics::bodyOf(object());
    const host::Vec3 v = body ? body.velocity() : host::Vec3{};
    const host::Vec3 w = body ? body.angularVelocity() : host::Vec3{};
    const host::Transform t = transform();
    const host::Vec3 centre = t.position(), up = t.up();

    for (size_t i = 0; i < wheels.size(); ++i) {
        host::Wheel wheel = wheels[i];
        WheelState& s = states_[i];
        const bool wasInWater = s.inWater;
        // Only inWater is carried over, saved just above, since a splash belongs to the frame of
        // entry; the rest starts afresh, also for a wheel that is missing.
        s = WheelState{};
        if (!wheel) continue;
        host::Vec3 pos;
        host::Quat rot;
        wheel.worldPose(pos, rot);
        const float radius = wheel.radius();
        const host::Vec3 contact = pos - up * radius;
        const host::Vec3 pointVelocity = v + host::cross(w, contact - centre);
        // The wheel's rolling direction: its object's axes turned by the steering (the pose's
        // rotation also carries the wheel's spin).
        const host::Transform mount = wheel.object().transform();
        const float steer = wheel.steerAngle() * 3.14159265f / 180;
        const host::Vec3 forward = mount.forward() * std::cos(steer) + mount.right() * std::sin(steer);
        const host::Vec3 right = mount.right() * std::cos(steer) - mount.forward() * std::sin(steer);
        const float along = host::dot(pointVelocity, forward), across = host::dot(pointVelocity, right);
        // Revolutions a minute become speed at the rim: 60 rpm with a radius of 0.5 is 2 * 3.14 *
        // 0.5, about 3.14 units a second.
        const float roll = wheel.rpm() * 2 * 3.14159265f / 60 * radius;
        s.speed = std::sqrt(along * along + across * across);

        float level = 0;
        s.inWater = fx::waterLevel(contact, level) && contact.y < level;
        if (s.inWater && !wasInWater && pointVelocity.y < -0.5f) {
            // Into the water: spray thrown up and out, more the harder it hits.
            const int count = std::clamp(int(-pointVelocity.y * 6 + s.speed * 2), 8, 40);
            fx::emit(fx::Kind::Splash, {contact.x, level, contact.z}, pointVelocity * 0.2f, count);
            ++splashes_;
        }
        s.grounded = wheel.grounded();
        if (!s.grounded || s.inWater) continue;
        // A locked wheel moving at 10 has a roll of 0 and slides by 10, as does one skidding
        // sideways at 10; a wheel spinning on the spot slides by its rim speed.
        s.slide = std::max(std::abs(across), std::abs(along - roll));

        host::RayHit hit;
        if (host::physics::raycast(pos, -up, hit, radius + 0.6f))
            s.dusty = !hit.renderer || hit.renderer.surface() == "ground";
        if (s.dusty && s.speed > dustSpeed) {
            // The fraction is carried over to later frames: at speed 5 without slide 6 particles a
            // second are due, 0.1 a frame at 60 frames a second, which rounded down each time
            // would emit none.
            dustDue_[i] += dt * (s.speed * 1.2f + s.slide * 3);
            const int n = int(dustDue_[i]);
            if (n > 0) {
                fx::emit(fx::Kind::Dust, contact, forward * (-0.2f * along) + pointVelocity * 0.3f, n);
                dustDue_[i] -= float(n);
            }
        }
        if (s.slide > slideSpeed) fx::skid(wheel.object(), contact + up * 0.02f, markWidth);
    }

    if (car_ && car_->ArabaCalisiyorMu() && exhaust) {
        // Five puffs a second at rest, 15 when vertical is 1 or -1.
        smokeDue_ += dt * (5 + 10 * std::abs(car_->vertical));
        const int n = int(smokeDue_);
        if (n > 0) {
            const host::Transform e = exhaust.transform();
            fx::emit(fx::Kind::Exhaust, e.position(), e.forward() * 1.5f + v * 0.6f, n);
            smokeDue_ -= float(n);
        }
    }
}

void registerVehicleEffects(host::Registry& r) {
    r.component<VehicleEffects>("VehicleEffects")
        .field("wheels", &VehicleEffects::wheels)
        .field("exhaust", &VehicleEffects::exhaust)
        .optional()
        .field("slideSpeed", &VehicleEffects::slideSpeed)
        .field("dustSpeed", &VehicleEffects::dustSpeed)
        .field("markWidth", &VehicleEffects::markWidth);
}

} // namespace vehicles
