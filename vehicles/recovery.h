// Recovery: the rescue a player asks for with the heads-up Reset button. It sits on a vehicle's
// root beside its rigid body and keeps, every physics step, where the vehicle last stood on all
// its wheels, upright, on a road (host::track). `rescue` puts the vehicle back there, upright and
// at rest, facing along the road the way it was heading, pulled in from the road's edge so that
// it stands on the surface; a towed trailer comes along behind it on the hitch. Before the
// vehicle has stood anywhere, a rescue puts it (and its trailer) back where the scene started
// them. In a scene without roads any place it stood upright on its wheels counts. The trailer is
// the one on the vehicle's hitch (host::vehicle::towedBy), unless the scene names one.
#pragma once

#include <vector>

#include "host/host.h"
#include "host/track.h"
#include "host/vehicle.h"

namespace vehicles {

class Recovery : public host::Component {
  public:
    // A trailer named by the scene, with the two points that join it; left empty, the trailer is
    // whichever the vehicle tows on its hitch when the rescue comes.
    host::Object trailer;
    host::Transform towHitch;   // on this vehicle: where the trailer's kingpin hangs
    host::Transform kingpin;    // on the trailer
    float towReach = 3;         // metres: a named trailer farther than this from the hitch stays
    float uprightAngle = 30;    // degrees of tilt within which the vehicle counts as standing
    float roadMargin = 0.5f;    // metres beyond the road's edge that still count as on it
    float edgeClearance = 1.6f; // metres kept between the vehicle's centre and the road's edge

    void onCreated() override;
    void onPhysicsStep() override;

    void rescue();

    // Whether the vehicle has stood anywhere since the scene began, and where.
    bool hasStood() const { return stood_; }
    host::Vec3 lastStand() const { return stoodAt_; }
    // The vehicle stands now: on all its wheels, upright, and on a road if the scene has one.
    bool standing() const;

  private:
    void place(host::Transform t, host::Vec3 position, host::Quat rotation) const;
    // The trailer towed now, if any.
    bool towed(host::vehicle::Tow& tow) const;
    void bringTrailer(const host::vehicle::Tow* tow) const;

    host::Body body_;
    std::vector<host::Wheel> wheels_;
    host::Vec3 startPosition_;
    host::Quat startRotation_;
    host::Object startTrailer_; // the trailer towed at the start, and where it stood
    host::Vec3 trailerStartPosition_;
    host::Quat trailerStartRotation_;

    bool stood_ = false;
    host::Vec3 stoodAt_;
    host::Quat stoodRotation_;
    bool onRoad_ = false;       // the last stand was on a road (else the scene has none)
    host::track::RoadPoint road_; // the road there
    float lateral_ = 0;         // metres right of the road's centre line
    float rideHeight_ = 0;      // the vehicle's origin above the road's surface
    bool headingWithRoad_ = true;
};

void registerRecovery(host::Registry& r);

} // namespace vehicles
