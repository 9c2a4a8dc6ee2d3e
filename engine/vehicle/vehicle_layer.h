// The vehicle layer's components, for the engine and its tests. Scene files name them
// "TouchPedal", "VehicleSpeedReadout" and "VehicleCamera".
//
// TouchPedal      on a UI element: while a pointer holds it, a named axis ("Vertical") is held at
//                 `value` (+1 the gas pedal, −1 the brake), as one source of that axis beside the
//                 keyboard and a game controller.
// VehicleSpeedReadout
//                 writes the speed of a vehicle's rigid body to a text label, in km/h, whenever the
//                 shown number changes.
// TrailerHitch    on a trailer: joins it to the vehicle that tows it (see below).
// WheelMeshFollower
//                 moves visible wheels to their physics wheels (for a trailer).
// VehicleCamera   on the camera: follows the player's vehicle from behind, or, switched to one of
//                 the vehicle's marked views, rides on the marked object. The views are marked by
//                 the layer's own empty marker types (scene files name them "WheelViewMarker",
//                 "SideRearViewMarker", "TopViewMarker" and "TopFrontViewMarker"): for each, the
//                 first object of the vehicle (itself, then its descendants depth first) that
//                 carries one. nextView cycles follow → wheel →
//                 side-rear → top → top-front → follow, passing over views the vehicle lacks;
//                 nextVehicle hands the camera and the heads-up canvas to the next entry of
//                 `vehicles`. Of the entries' HUDs, the camera keeps the followed vehicle's
//                 object active and the others' inactive; whether a HUD is hidden under a panel
//                 is its canvas's enabled flag, which only the panels write.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/world/world.h"
#include "host/host.h"

namespace engine {

class Engine;

class TouchPedal : public host::Component {
  public:
    std::string axis = "Vertical";
    float value = 1;

    void onCreated() override;
    void onFirstFrame() override;
    void press();
    void release();
    bool held() const { return held_; }

  private:
    int source_ = -1;
    bool held_ = false;
};

class VehicleSpeedReadout : public host::Component {
  public:
    host::Object vehicle;
    host::Label label;
    std::string unit = " km/h";

    void onFrame() override;

  private:
    int shown_ = -1;
};

// Empty marks on a vehicle (its own object or a child) whose pose is the pose of one of the
// vehicle camera's extra views. A marker overrides no hook, so it costs nothing per frame.
class WheelViewMarker : public host::Component {};
class SideRearViewMarker : public host::Component {};
class TopViewMarker : public host::Component {};
class TopFrontViewMarker : public host::Component {};

class VehicleCamera : public host::Component {
  public:
    // Views in cycling order; 0 follows from behind.
    enum View : int32_t { Follow, Wheel, SideRear, Top, TopFront, ViewCount };

    // One vehicle the camera may follow: its heads-up canvas, shown while the camera follows it,
    // and how its follow view sits, where it differs from the camera's own (a truck and its
    // trailer need more room than a car; a machine with tools at both ends, the backhoe loader,
    // is followed from a three-quarter view that shows both).
    struct Entry {
        static constexpr const char* kRecord = "vehicle entry";
        host::Object vehicle;
        host::Canvas hud;
        std::optional<float> distance;
        std::optional<float> height;
        std::optional<float> yaw;
        static void describe(host::RecordBuilder<Entry>& r);
    };

    host::Object vehicle;  // followed now; at the first frame, the first entry's when unset
    float distance = 7;    // behind the vehicle, metres
    float height = 2.5f;   // above it
    float yaw = 0;         // degrees round from straight behind, positive to the vehicle's right
    float lookHeight = 1;  // the point looked at, above the vehicle's origin
    float sharpness = 6;   // how fast the follow view catches up, per second
    // What nextVehicle cycles through, in order; may be empty (the camera stays on `vehicle`).
    std::vector<Entry> vehicles;
    int32_t view = Follow;
    // The follow view keeps this far in front of whatever solid stands between the vehicle and
    // the camera (a wall, a tree), as seen along a ray from the vehicle to the camera.
    float clearance = 0.3f;

    void onFirstFrame() override;
    void onLateFrame() override;

    // Where the follow view wants to be this frame: behind the vehicle, or, once the vehicle is
    // frozen (a crash or a finish stopped it), close beside it, turning slowly about it so the
    // player sees where it ended up; in either case pulled in front of anything solid.
    host::Vec3 wanted() const;
    // The point on the way from the vehicle's look point to `to` that is clear of solids:
    // fixed colliders and bodies the physics does not move block the view; moving bodies (the
    // vehicle, its trailer, crates) do not.
    host::Vec3 clearOfSolids(host::Vec3 to) const;
    bool vehicleFrozen() const;

    void nextView();
    void followView();
    // Hands the camera and the heads-up display to the next entry. Only while the game is being
    // played: while the followed vehicle's HUD is hidden (a pause, finish or crash panel is up)
    // nothing changes, so no switch brings back a HUD that a panel took down.
    void nextVehicle();
    // The entry of the vehicle followed now; nullptr when it has none.
    const Entry* entry() const;
    // Switches to a view; false, changing nothing, when the vehicle has no marker for it.
    bool showView(int32_t v);
    // The object carrying the view's marker, found anew in the current vehicle.
    host::Object markerOf(int32_t v) const;

  private:
    void snapBehind();
    host::Vec3 behind() const;
    // The follow view's distance and height for the followed vehicle.
    float followDistance() const;
    float followHeight() const;
    host::Vec3 lookPoint() const;
    int32_t vehicleIndex_ = -1; // of the followed vehicle in `vehicles`
    float frozenFor_ = 0; // seconds since the vehicle was frozen
};

// Joins a trailer to the vehicle that tows it: a stiff spring with a damper between the tow
// hitch (a point on the towing vehicle) and the kingpin (a point on the trailer), acting on both
// bodies at those points in every physics step, so the trailer swings freely about the hitch.
// detach lets it go; attach joins it again when the two points are within `reach`.
// The spring acts explicitly, once per step, on the small effective mass at the end of a long
// trailer: stiffer or more damped than the defaults and the step overshoots and the pair flies.
class TrailerHitch : public host::Component {
  public:
    host::Transform towHitch; // on the towing vehicle
    host::Transform kingpin;  // on the trailer, which carries this component
    float stiffness = 80000;  // N/m
    float damping = 6000;     // N·s/m
    float reach = 1.5f;       // m: how close the two points must be for attach to join them
    bool attached = true;

    void onCreated() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;
    void attach();
    void detach();
    void toggle();
    float gap() const; // metres between the two points

  private:
    host::Body tractor_, trailer_;
};

// Moves each visible wheel to its physics wheel's pose, for vehicles whose drive does not do it
// itself (a trailer).
class WheelMeshFollower : public host::Component {
  public:
    std::vector<host::Wheel> wheels;
    std::vector<host::Transform> meshes; // entry i shows wheels[i]
    void onLateFrame() override;
};

// The service: the axis sources of the game's on-screen controls and the pedals let go when
// they are destroyed.
class VehicleLayer : public Service, public System {
  public:
    explicit VehicleLayer(Engine& engine) : engine_(engine) {}
    ~VehicleLayer() override;
    void holdAxis(std::string_view axis, float value);
    int newSource();
    void push(std::string_view axis, float value, int source);
    void componentDestroyed(host::Component* c) override;
    void add(TrailerHitch* h) { hitches_.push_back(h); }
    const std::vector<TrailerHitch*>& hitches() const { return hitches_; }

  private:
    Engine& engine_;
    std::vector<TrailerHitch*> hitches_;
    std::unordered_map<std::string, int> sources_;
};

VehicleLayer* vehicleLayer();

} // namespace engine
