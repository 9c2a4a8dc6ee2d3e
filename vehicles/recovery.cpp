/*
 * Remembers the vehicle's last good stand and rebuilds a pose from it on request. Each physics
 * step that finds the vehicle standing replaces the whole memory: pose, nearest road point, side
 * offset, height and direction along the road. rescue works from that memory and does not search
 * for the road again, so it does not matter where the vehicle has gone since. It settles whether a
 * trailer is towed before moving anything, since that depends on the present gap at the hitch, and
 * moves the trailer last, to fit the vehicle's new pose.
 */
#include "vehicles/recovery.h"

#include <cmath>
#include <functional>

namespace vehicles {

namespace {

// Every physics wheel of the vehicle: on its own object and its descendants.
void collectWheels(host::Transform t, std::vector<host::Wheel>& out) {
    if (host::Wheel w = host::physics::wheelOf(t.object())) out.push_back(w);
    for (int i = 0; i < t.childCount(); ++i)
        collectWheels(t.child(i), out);
}

host::Vec3 acrossRoad(const host::track::RoadPoint& r) {
    const host::Vec3 right = host::cross(r.up, r.forward);
    const float len = right.length();
    // The fallback covers a road direction that is zero or parallel to its up, where the cross
    // product gives no side.
    return len > 1e-5f ? right / len : host::Vec3::right();
}

} // namespace

void Recovery::onCreated() {
    body_ = host::physics::bodyOf(object());
    collectWheels(transform(), wheels_);
    startPosition_ = transform().position();
    startRotation_ = transform().rotation();
}

bool Recovery::towed(host::vehicle::Tow& tow) const {
    if (trailer) {
        // A named trailer replaces the hitch lookup altogether: if it is out of reach, nothing is
        // towed.
        if (!towHitch || !kingpin || (towHitch.position() - kingpin.position()).length() > towReach) return false;
        tow = {trailer, towHitch, kingpin};
        return true;
    }
    return host::vehicle::towedBy(object(), tow);
}

bool Recovery::standing() const {
    host::Transform t = transform();
    // With 30 degrees the dot product must be at least 0.866.
    if (host::dot(t.up(), host::Vec3::up()) < std::cos(uprightAngle * host::kDegToRad)) return false;
    for (const host::Wheel& w : wheels_)
        if (!w.grounded()) return false;
    // Without wheels there is no ground contact to ask about, so rising or falling faster than 0.5
    // stands in for being in the air.
    if (wheels_.empty() && body_ && std::fabs(body_.velocity().y) > 0.5f) return false;
    host::track::RoadPoint r;
    if (!host::track::nearestRoadPoint(t.position(), r)) return true;
    return r.distance <= r.halfWidth + roadMargin && std::fabs(t.position().y - r.point.y) < 4;
}

void Recovery::onPhysicsStep() {
    // Where the trailer began, taken at the first step, once every hitch of the scene is joined.
    if (!startTrailer_ && !stood_) {
        host::vehicle::Tow tow;
        if (towed(tow)) {
            startTrailer_ = tow.trailer;
            trailerStartPosition_ = tow.trailer.transform().position();
            trailerStartRotation_ = tow.trailer.transform().rotation();
        }
    }
    // Leaving here keeps the previous stand intact while the vehicle slides, falls or lies on its
    // side.
    if (!standing()) return;
    host::Transform t = transform();
    stood_ = true;
    stoodAt_ = t.position();
    stoodRotation_ = t.rotation();
    onRoad_ = host::track::nearestRoadPoint(stoodAt_, road_);
    if (!onRoad_) return;
    const host::Vec3 right = acrossRoad(road_);
    lateral_ = host::dot(stoodAt_ - road_.point, right);
    const host::Vec3 surface = road_.point + right * lateral_;
    // Measured along the road's up, not the world's, so that it still fits on a sloping road.
    rideHeight_ = host::dot(stoodAt_ - surface, road_.up);
    headingWithRoad_ = host::dot(t.forward(), road_.forward) >= 0;
}

void Recovery::place(host::Transform t, host::Vec3 position, host::Quat rotation) const {
    t.setPosition(position);
    t.setRotation(rotation);
    // Without this the body would keep the speed of its fall after the move.
    if (host::Body b = host::physics::bodyOf(t.object())) {
        b.setVelocity({});
        b.setAngularVelocity({});
    }
}

void Recovery::bringTrailer(const host::vehicle::Tow* tow) const {
    if (!tow) return;
    host::Transform tt = tow->trailer.transform();
    // Lined up behind the vehicle, its kingpin on the hitch.
    tt.setRotation(transform().rotation());
    // Measured after the turn, which has already swung the kingpin to a new place.
    const host::Vec3 gap = tow->towHitch.position() - tow->kingpin.position();
    place(tt, tt.position() + gap, tt.rotation());
}

void Recovery::rescue() {
    host::Transform t = transform();
    host::vehicle::Tow tow;
    const host::vehicle::Tow* towing = towed(tow) ? &tow : nullptr;
    if (!stood_) {
        place(t, startPosition_, startRotation_);
        if (startTrailer_) place(startTrailer_.transform(), trailerStartPosition_, trailerStartRotation_);
        return;
    }
    if (!onRoad_) {
        // No road in the scene: where it stood, upright, turned the way it was heading.
        host::Vec3 f = stoodRotation_ * host::Vec3::forward();
        f.y = 0;
        // A heading straight up or down leaves nothing once flattened.
        if (f.length() < 1e-4f) f = host::Vec3::forward();
        place(t, stoodAt_ + host::Vec3(0, 0.05f, 0), host::lookRotation(f.normalized()));
        bringTrailer(towing);
        return;
    }
    const host::Vec3 right = acrossRoad(road_);
    // A half width of 4 with a clearance of 1.6 leaves 2.4 either side, so a stand at 3.5 comes in
    // to 2.4. On a road narrower than the clearance the vehicle goes to the centre line.
    const float room = std::max(road_.halfWidth - edgeClearance, 0.0f);
    const float lateral = host::clamp(lateral_, -room, room);
    const host::Vec3 forward = headingWithRoad_ ? road_.forward : -road_.forward;
    const host::Vec3 at = road_.point + right * lateral + road_.up * (std::max(rideHeight_, 0.0f) + 0.05f);
    place(t, at, host::lookRotation(forward, road_.up));
    bringTrailer(towing);
}

void registerRecovery(host::Registry& reg) {
    using host::Access;
    using R = Recovery;
    reg.component<R>("Recovery")
        .field("trailer", &R::trailer)
        .optional()
        .field("towHitch", &R::towHitch)
        .optional()
        .field("kingpin", &R::kingpin)
        .optional()
        .field("towReach", &R::towReach)
        .field("uprightAngle", &R::uprightAngle)
        .field("roadMargin", &R::roadMargin)
        .field("edgeClearance", &R::edgeClearance)
        .operation("rescue", &R::rescue);
}

} // namespace vehicles
