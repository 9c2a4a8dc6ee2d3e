/*
 * Turns a touch on a pedal into a held input axis, shows a vehicle's speed, moves the camera with
 * the vehicle and ties a trailer to the vehicle towing it. The component types do the work in
 * their own hooks; the VehicleLayer service is what they share, handing out axis sources and
 * keeping the list of hitches that towedBy searches. installVehicle creates that service, hooks it
 * into the world and registers the component types. Components reach it through vehicleLayer(),
 * which can return null, so they test it before use. Camera and trailer code look up their bodies
 * or views on the first frame and rely on those results afterwards.
 */
#include "engine/vehicle/vehicle_layer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/registry.h"
#include "engine/vehicle/install.h"
#include "host/vehicle.h"

namespace engine {

// Null when no engine is current. The pedals, the hitches and the host::vehicle functions all
// check for that and do nothing.
VehicleLayer* vehicleLayer() {
    Engine* e = Engine::current();
    return e ? e->service<VehicleLayer>() : nullptr;
}

// Undoes the addSystem in installVehicle, so the world is not left with a pointer to a destroyed
// layer.
VehicleLayer::~VehicleLayer() {
    engine_.world().removeSystem(this);
}

int VehicleLayer::newSource() {
    return engine_.input().newAxisSource();
}

void VehicleLayer::push(std::string_view axis, float value, int source) {
    engine_.input().push(InputEvent::axisHold(axis, value, source));
}

void VehicleLayer::holdAxis(std::string_view axis, float value) {
    // An axis name gets its source on first use and keeps it as long as the layer lives, so a
    // later call speaks for the same source instead of adding a second one. The map is keyed by
    // std::string, hence the copy made for the lookup.
    auto it = sources_.find(std::string(axis));
    if (it == sources_.end()) it = sources_.emplace(std::string(axis), newSource()).first;
    push(axis, value, it->second);
}

void VehicleLayer::componentDestroyed(host::Component* c) {
    // A pedal held while its canvas goes (a scene change under the finger) must not leave the
    // car driving on.
    if (auto* pedal = dynamic_cast<TouchPedal*>(c); pedal && pedal->held()) pedal->release();
    // hitches_ holds plain pointers that towedBy dereferences, so a hitch has to leave the list
    // when it is destroyed. For a component that is not in the list this does nothing.
    std::erase(hitches_, c);
}

// --- touch pedals --------------------------------------------------------------------------

void TouchPedal::onCreated() {
    // Without a layer source_ stays -1, which press and release take as a reason to do nothing.
    if (VehicleLayer* layer = vehicleLayer()) source_ = layer->newSource();
}

void TouchPedal::onFirstFrame() {
    host::EventTrigger trigger = host::ui::eventTriggerOf(object(), true);
    // The handlers capture a Ref and ask it for the pedal at every event, instead of keeping a
    // bare this pointer.
    host::Ref<TouchPedal> self(this);
    trigger.add(host::PointerEventKind::Down, [self](const host::PointerEvent&) {
        if (TouchPedal* p = self.get()) p->press();
    });
    trigger.add(host::PointerEventKind::Up, [self](const host::PointerEvent&) {
        if (TouchPedal* p = self.get()) p->release();
    });
}

void TouchPedal::press() {
    VehicleLayer* layer = vehicleLayer();
    if (!layer || source_ < 0) return;
    held_ = true;
    // The value is limited to the axis range, so a pedal set to 1.5 pushes 1.
    layer->push(axis, host::clamp(value, -1, 1), source_);
}

// Pushes 0 through the same source that press used, which ends this pedal's hold and leaves other
// sources of the axis alone. Clearing held_ keeps componentDestroyed from releasing a second time.
void TouchPedal::release() {
    VehicleLayer* layer = vehicleLayer();
    if (!layer || source_ < 0) return;
    held_ = false;
    layer->push(axis, 0, source_);
}

// --- speed read-out ------------------------------------------------------------------------

void VehicleSpeedReadout::onFrame() {
    // A vehicle without a body reads as 0. Metres per second times 3.6 gives km/h, so 10 m/s shows
    // as 36. Because shown_ starts at -1, the first frame writes the label even at a standstill.
    host::Body body = host::physics::bodyOf(vehicle);
    const float speed = body.empty() ? 0 : body.velocity().length();
    const int kmh = int(std::lround(speed * 3.6f));
    if (kmh == shown_) return;
    shown_ = kmh;
    label.setText(std::to_string(kmh) + unit);
}

// --- vehicle camera ------------------------------------------------------------------------

namespace {
// Whether a component is the marker of one view.
using Marks = bool (*)(const host::Component*);
template <class Marker> bool marks(const host::Component* c) {
    return dynamic_cast<const Marker*>(c) != nullptr;
}
// Indexed by View, so the order must match the enum. Follow has no marker and its slot is null;
// markerOf turns Follow away before indexing, since firstCarrying calls the pointer unchecked. A
// new view needs its entry here too.
constexpr std::array<Marks, VehicleCamera::ViewCount> kMarkers = {
    nullptr, marks<WheelViewMarker>, marks<SideRearViewMarker>, marks<TopViewMarker>, marks<TopFrontViewMarker>};

// The first object of the tree under `root` (root first, then depth first) holding a component
// that `marks` accepts.
host::Object firstCarrying(host::Object root, Marks marks) {
    for (host::Component* c : root.components())
        if (marks(c)) return root;
    host::Transform t = root.transform();
    for (int i = 0, n = t.childCount(); i < n; ++i)
        if (host::Object o = firstCarrying(t.child(i).object(), marks)) return o;
    return {};
}
} // namespace

host::Object VehicleCamera::markerOf(int32_t v) const {
    if (v <= Follow || v >= ViewCount || vehicle.empty()) return {};
    return firstCarrying(vehicle, kMarkers[size_t(v)]);
}

void VehicleCamera::Entry::describe(host::RecordBuilder<Entry>& r) {
    r.field("vehicle", &Entry::vehicle)
        .field("hud", &Entry::hud)
        .optional() // a vehicle driven without a HUD of its own (free drive's excavator rig)
        .field("distance", &Entry::distance)
        .field("height", &Entry::height)
        .field("yaw", &Entry::yaw);
}

const VehicleCamera::Entry* VehicleCamera::entry() const {
    // The index is -1 when the followed vehicle is not in the list. Callers then use the camera's
    // own distance, height and yaw.
    if (vehicleIndex_ < 0 || size_t(vehicleIndex_) >= vehicles.size()) return nullptr;
    return &vehicles[size_t(vehicleIndex_)];
}

namespace {
// Keeps the HUD object of the followed entry active and every other entry's inactive.
void showHudOf(const std::vector<VehicleCamera::Entry>& vehicles, int32_t followed) {
    // An index of -1 matches no entry, so every listed HUD goes inactive. Entries without a HUD
    // are skipped.
    for (size_t i = 0; i < vehicles.size(); ++i)
        if (host::Canvas hud = vehicles[i].hud) hud.object().setActive(int32_t(i) == followed);
}
} // namespace

void VehicleCamera::onFirstFrame() {
    if (vehicle.empty() && !vehicles.empty()) vehicle = vehicles.front().vehicle;
    vehicleIndex_ = -1;
    // Takes the first entry whose vehicle is the followed one. The index must be settled before
    // showHudOf and the view setup below, as both depend on it.
    for (size_t i = 0; i < vehicles.size() && vehicleIndex_ < 0; ++i)
        if (vehicles[i].vehicle == vehicle) vehicleIndex_ = int32_t(i);
    showHudOf(vehicles, vehicleIndex_);
    // Starts in the view set on the camera, or behind the vehicle when that view has no marker.
    if (!showView(view)) followView();
}

bool VehicleCamera::showView(int32_t v) {
    if (v == Follow) {
        followView();
        return true;
    }
    host::Object marked = markerOf(v);
    // Leaving before anything is touched keeps the current view intact on failure, which nextView
    // relies on while it tries one view after another.
    if (marked.empty()) return false;
    host::Transform cam = transform();
    host::Transform at = marked.transform();
    // As a child of the marked object the camera rides along by itself; onLateFrame does not move
    // it while a marked view is shown.
    cam.setParent(at, true);
    cam.setPosition(at.position());
    cam.setRotation(at.rotation());
    view = v;
    return true;
}

void VehicleCamera::followView() {
    // The camera must leave the marked object first, or it would go on being carried by it. It
    // then jumps to its place behind the vehicle instead of gliding there from the old view.
    transform().setParent({}, true);
    view = Follow;
    snapBehind();
}

void VehicleCamera::nextView() {
    // Follow cannot fail, so the loop ends there at the latest. From Top (3) on a vehicle without
    // a top-front marker, step 1 tries 4 and fails, and step 2 wraps to 0, Follow.
    for (int32_t step = 1; step <= ViewCount; ++step)
        if (showView((view + step) % ViewCount)) return;
}

void VehicleCamera::nextVehicle() {
    if (vehicles.empty()) return;
    if (const Entry* e = entry(); e && e->hud && !e->hud.enabled()) return;
    // Wraps after the last entry: with three entries, 2 goes to 0. An index of -1, a vehicle
    // outside the list, moves to entry 0.
    vehicleIndex_ = (vehicleIndex_ + 1) % int32_t(vehicles.size());
    vehicle = vehicles[size_t(vehicleIndex_)].vehicle;
    showHudOf(vehicles, vehicleIndex_);
    // Keeps the same kind of view on the new vehicle where it has the marker, and otherwise
    // follows from behind.
    if (!showView(view)) followView();
}

host::Vec3 VehicleCamera::behind() const {
    host::Transform v = vehicle.transform();
    host::Vec3 f = v.forward();
    // Dropping the vertical part keeps the camera level while the vehicle pitches. A vehicle
    // pointing straight up or down leaves almost no length to normalize, so the world's forward
    // direction stands in.
    f.y = 0;
    f = f.lengthSquared() > 1e-6f ? f.normalized() : host::Vec3::forward();
    const Entry* e = entry();
    if (const float turn = e ? e->yaw.value_or(yaw) : yaw; turn != 0) {
        // Turning the "behind" direction about the vertical by the view's angle.
        const float a = -turn * 3.14159265f / 180;
        // With forward (0, 0, 1) and a turn of 90, a is -90 degrees and f becomes (-1, 0, 0).
        // Subtracting f times the distance then puts the camera on the +x side, the vehicle's
        // right.
        f = {f.x * std::cos(a) + f.z * std::sin(a), 0, -f.x * std::sin(a) + f.z * std::cos(a)};
    }
    return v.position() - f * followDistance() + host::Vec3::up() * followHeight();
}

// An entry's own value wins; one left unset falls back to the camera's. Height and yaw work the
// same way.
float VehicleCamera::followDistance() const {
    const Entry* e = entry();
    return e ? e->distance.value_or(distance) : distance;
}

float VehicleCamera::followHeight() const {
    const Entry* e = entry();
    return e ? e->height.value_or(height) : height;
}

void VehicleCamera::snapBehind() {
    if (vehicle.empty()) return;
    host::Transform cam = transform();
    cam.setPosition(clearOfSolids(behind()));
    cam.lookAt(lookPoint());
}

host::Vec3 VehicleCamera::lookPoint() const {
    return vehicle.transform().position() + host::Vec3::up() * lookHeight;
}

bool VehicleCamera::vehicleFrozen() const {
    host::Body b = host::physics::bodyOf(vehicle);
    // Both conditions are needed: a body that is kinematic but still detects collisions does not
    // count as frozen.
    return b && b.kinematic() && !b.detectCollisions();
}

host::Vec3 VehicleCamera::wanted() const {
    if (!vehicleFrozen()) return clearOfSolids(behind());
    // Half the follow distance, from higher up and off to one side, swinging round at 12
    // degrees a second: the vehicle stays in the middle of the picture wherever it stopped.
    host::Transform v = vehicle.transform();
    const float d = followDistance(), h = followHeight();
    // Starts 140 degrees round from the vehicle's heading; at 12 degrees a second a full circle
    // takes 30 seconds. With the default distance 7 and height 2.5, the camera circles 4.2 m out
    // and 4.25 m up.
    const float round = (v.eulerAngles().y + 140 + 12 * frozenFor_) * 3.14159265f / 180;
    const host::Vec3 offset{std::sin(round) * d * 0.6f, h * 1.3f + 1, std::cos(round) * d * 0.6f};
    return clearOfSolids(v.position() + offset);
}

host::Vec3 VehicleCamera::clearOfSolids(host::Vec3 to) const {
    const host::Vec3 from = lookPoint();
    const host::Vec3 way = to - from;
    const float length = way.length();
    // Guards the division below when the target lies practically on the look point.
    if (length < 1e-4f) return to;
    const host::Vec3 dir = way / length;
    // Moving bodies are passed through: each cast starts just beyond the last one hit (a ray
    // that starts inside a collider does not hit it), a few times at most.
    float travelled = 0;
    for (int tries = 0; tries < 6; ++tries) {
        host::RayHit hit;
        if (!host::physics::raycast(from + dir * travelled, dir, hit, length - travelled)) return to;
        const float at = travelled + hit.distance;
        host::Body b;
        // A collider may sit on a child of the object with the body, so the search climbs the
        // parents. Finding no body means a fixed collider.
        for (host::Transform t = hit.object.transform(); !t.empty() && !b; t = t.parent())
            b = host::physics::bodyOf(t.object());
        // A wall hit 5 m along the ray with a clearance of 0.3 puts the camera at 4.7 m. The lower
        // limit of 0 stops it from passing behind the look point when the wall is nearer than the
        // clearance.
        if (!b || b.kinematic()) return from + dir * std::max(0.0f, at - clearance);
        travelled = at + 0.02f;
        if (travelled >= length) return to;
    }
    // Reached after six moving bodies in a row; the target is then used as it is.
    return to;
}

void VehicleCamera::onLateFrame() {
    if (vehicle.empty()) return;
    const bool frozen = vehicleFrozen();
    if (frozen && view != Follow) followView(); // a crash or a finish is shown from outside
    if (view != Follow) return;
    // Returns to 0 as soon as the vehicle is free, so the next stop starts its circling from the
    // same angle.
    frozenFor_ = frozen ? frozenFor_ + host::time::delta() : 0;
    host::Transform cam = transform();
    const host::Vec3 want = wanted();
    // Catch up by the same share of the gap per second whatever the frame rate; the way there
    // is checked again, so the camera never lags into a wall the wanted place is clear of.
    const float k = 1 - std::exp(-sharpness * host::time::delta());
    cam.setPosition(clearOfSolids(cam.position() + (want - cam.position()) * k));
    if (!frozen) {
        cam.lookAt(lookPoint());
        return;
    }
    // The crash and finish panels stand in the middle of the screen: the stopped vehicle is
    // framed below them, some 24 degrees under the middle of the view.
    const host::Vec3 at = vehicle.transform().position();
    const host::Vec3 toVehicle = at - cam.position();
    const float range = toVehicle.length();
    host::Vec3 right = host::cross(toVehicle, host::Vec3::up());
    // With the camera on the vehicle or directly above or below it, the cross product gives no
    // usable sideways direction, so it aims at the plain look point.
    if (range < 1e-3f || right.lengthSquared() < 1e-6f) {
        cam.lookAt(lookPoint());
        return;
    }
    right = right.normalized();
    const host::Vec3 up = host::cross(right, toVehicle / range);
    // Aiming 0.45 of the range above the vehicle, at right angles to the line of sight, lowers the
    // vehicle in the picture by atan(0.45), about 24 degrees, whatever the distance.
    cam.lookAt(at + up * (range * 0.45f));
}

// --- trailers ----------------------------------------------------------------------------

namespace {
// The rigid body that carries an object: its own, or the nearest one up its parents.
host::Body carrier(host::Transform t) {
    for (; !t.empty(); t = t.parent())
        if (host::Body b = host::physics::bodyOf(t.object())) return b;
    return {};
}
host::Vec3 pointVelocity(host::Body b, host::Vec3 worldPoint) {
    host::Transform t = b.object().transform();
    // The velocity of a point on a turning body is that of its centre of mass plus the spin
    // crossed with the arm from that centre. The centre is given in the object's own space, so it
    // is brought into world space first.
    const host::Vec3 centre = t.transformPoint(b.centerOfMass());
    return b.velocity() + host::cross(b.angularVelocity(), worldPoint - centre);
}
} // namespace

void TrailerHitch::onCreated() {
    // Registers the hitch so that towedBy can find it; componentDestroyed takes it out again.
    if (VehicleLayer* layer = vehicleLayer()) layer->add(this);
}

void TrailerHitch::onFirstFrame() {
    // A trailer parked on its own has no hitch to hold it.
    if (towHitch.empty()) {
        attached = false;
        return;
    }
    // The bodies are looked up once, here. While either is empty, onPhysicsStep applies nothing
    // and attach refuses to join.
    tractor_ = carrier(towHitch);
    trailer_ = carrier(kingpin);
    if (tractor_.empty() || trailer_.empty() || tractor_ == trailer_) {
        attached = false;
        host::log::error("TrailerHitch on " + object().name() +
                             ": towHitch and kingpin must sit on two different rigid bodies",
                         object());
    }
}

float TrailerHitch::gap() const {
    if (towHitch.empty() || kingpin.empty()) return host::physics::kUnlimited;
    return host::distance(towHitch.position(), kingpin.position());
}

void TrailerHitch::onPhysicsStep() {
    if (!attached || tractor_.empty() || trailer_.empty()) return;
    const host::Vec3 h = towHitch.position(), k = kingpin.position();
    const host::Vec3 relative = pointVelocity(tractor_, h) - pointVelocity(trailer_, k);
    // The spring pulls the kingpin towards the hitch, and the damper works against their relative
    // speed. With the defaults, a gap of 1 cm gives 800 N and a difference of 0.1 m/s gives 600 N.
    const host::Vec3 pull = (h - k) * stiffness + relative * damping;
    trailer_.addForceAtPosition(pull, k);
    // The equal and opposite force is what makes the towing vehicle feel its load.
    tractor_.addForceAtPosition(-pull, h);
}

void TrailerHitch::attach() {
    // Repeats the checks of onFirstFrame, so a hitch that was refused there cannot be joined later
    // by hand. With the default reach, points 1.4 m apart join and points 1.6 m apart do not.
    if (!tractor_.empty() && !trailer_.empty() && tractor_ != trailer_ && gap() <= reach) attached = true;
}
void TrailerHitch::detach() {
    attached = false;
}
void TrailerHitch::toggle() {
    if (attached)
        detach();
    else
        attach();
}

void WheelMeshFollower::onLateFrame() {
    // Lists of different lengths are paired up to the shorter one; the surplus wheels or meshes
    // are left alone.
    const size_t n = std::min(wheels.size(), meshes.size());
    for (size_t i = 0; i < n; ++i) {
        host::Vec3 p;
        host::Quat q;
        wheels[i].worldPose(p, q);
        meshes[i].setPosition(p);
        meshes[i].setRotation(q);
    }
}

// --- install ---------------------------------------------------------------------------------

void installVehicle(Engine& engine) {
    VehicleLayer& layer = engine.addService<VehicleLayer>(engine);
    // As a system of the world, the layer gets componentDestroyed, which the pedals and the hitch
    // list depend on.
    engine.world().addSystem(&layer);
    ComponentRegistry& r = engine.registry();
    using host::Access;
    // Scene files refer to components by the registered strings, so renaming one breaks the scenes
    // that use it.
    r.component<TouchPedal>("TouchPedal")
        .field("axis", &TouchPedal::axis)
        .field("value", &TouchPedal::value)
        .operation("press", &TouchPedal::press)
        .operation("release", &TouchPedal::release);
    r.component<VehicleSpeedReadout>("VehicleSpeedReadout")
        .field("vehicle", &VehicleSpeedReadout::vehicle)
        .field("label", &VehicleSpeedReadout::label)
        .field("unit", &VehicleSpeedReadout::unit);
    r.component<WheelViewMarker>("WheelViewMarker");
    r.component<SideRearViewMarker>("SideRearViewMarker");
    r.component<TopViewMarker>("TopViewMarker");
    r.component<TopFrontViewMarker>("TopFrontViewMarker");
    // The view is registered as read-out; the operations change it together with the camera's
    // parent and position, which a bare write to the field would not do.
    r.component<VehicleCamera>("VehicleCamera")
        .field("vehicle", &VehicleCamera::vehicle)
        .optional()
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("yaw", &VehicleCamera::yaw)
        .field("lookHeight", &VehicleCamera::lookHeight)
        .field("sharpness", &VehicleCamera::sharpness)
        .field("clearance", &VehicleCamera::clearance)
        .field("vehicles", &VehicleCamera::vehicles)
        .field("view", &VehicleCamera::view, Access::ReadOut)
        .operation("nextView", &VehicleCamera::nextView)
        .operation("followView", &VehicleCamera::followView)
        .operation("nextVehicle", &VehicleCamera::nextVehicle);
    r.component<TrailerHitch>("TrailerHitch")
        .field("towHitch", &TrailerHitch::towHitch)
        .optional()
        .field("kingpin", &TrailerHitch::kingpin)
        .field("stiffness", &TrailerHitch::stiffness)
        .field("damping", &TrailerHitch::damping)
        .field("reach", &TrailerHitch::reach)
        .field("attached", &TrailerHitch::attached)
        .operation("attach", &TrailerHitch::attach)
        .operation("detach", &TrailerHitch::detach)
        .operation("toggle", &TrailerHitch::toggle);
    r.component<WheelMeshFollower>("WheelMeshFollower")
        .field("wheels", &WheelMeshFollower::wheels)
        .field("meshes", &WheelMeshFollower::meshes);
}

} // namespace engine

namespace host::vehicle {
void holdAxis(std::string_view axis, float value) {
    if (engine::VehicleLayer* layer = engine::vehicleLayer()) layer->holdAxis(axis, value);
}
bool towedBy(Object vehicle, Tow& out) {
    engine::VehicleLayer* layer = engine::vehicleLayer();
    if (!layer || vehicle.empty()) return false;
    for (engine::TrailerHitch* h : layer->hitches()) {
        if (!h->attached || h->towHitch.empty() || h->kingpin.empty()) continue;
        // Climbs from the hitch point through its parents, so the hitch may sit at any depth below
        // the vehicle. The first attached match in order of creation is reported, and out is left
        // untouched when there is none.
        for (Transform t = h->towHitch; !t.empty(); t = t.parent())
            if (t.object() == vehicle) {
                out = {h->object(), h->towHitch, h->kingpin};
                return true;
            }
    }
    return false;
}
} // namespace host::vehicle
