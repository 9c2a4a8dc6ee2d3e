// Bodies, contacts, triggers, ray casts and bad input against real Bullet, in fixed 0.02 s steps.
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace engine::physics {
namespace {

// Drives a PhysicsWorld through small scripted scenes and compares positions, velocities, contacts
// and ray hits with values worked out by hand. The Scene fixture gives each test its own world
// with a static ground and an error sink; Rays adds three static targets in a row for ray casts.
// Tests build bodies through the fixture's helpers, advance time in whole steps of kDt, then read
// the world back. Trigger contacts have to be gathered after every step, while collected error
// lines pile up until a test clears them.
constexpr float kDt = 0.02f;

// The size is given as full edge lengths, not half extents, and the centre is an offset in the
// body's own frame. A height of 1 around y = -0.5 therefore ends at y = 0.
ColliderDesc box(Vec3 size, Vec3 center = {}) {
    ColliderDesc c;
    c.shape = ShapeKind::Box;
    c.size = size;
    c.center = center;
    return c;
}
// One NaN or infinite component is enough to make this false.
bool finite_(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

ColliderDesc sphere(float r) {
    ColliderDesc c;
    c.shape = ShapeKind::Sphere;
    c.radius = r;
    return c;
}

// A world with a flat ground slab whose top is at y = 0, recording every error line.
class Scene : public ::testing::Test {
  protected:
    PhysicsWorld world;
    // Grows for the whole test, so a test that counts lines or looks for a new one clears it
    // first.
    std::vector<std::string> errors;
    BodyId ground;

    void SetUp() override {
        // Installed before the first body is made, so complaints about the ground are caught too.
        // The text arrives as a view and is copied into an owned string, which lets it outlive the
        // call.
        world.setErrorSink([this](std::string_view s, uint64_t) { errors.emplace_back(s); });
        // The slab reaches 100 m from the origin along x and z; tests that line bodies up along an
        // axis must stay within that.
        ground = make("ground", Motion::Static, {0, -0.5f, 0}, box({200, 1, 200}));
    }
    // A body of one collider, for a test to change further before making it.
    static BodyDesc desc(const std::string& name, Motion motion, Vec3 at, ColliderDesc shape,
                         float mass = 1) {
        BodyDesc d;
        d.name = name;
        d.motion = motion;
        d.position = at;
        d.mass = mass;
        // The given shape becomes collider 0, and any that a test appends to the description
        // follow it in order.
        d.colliders.push_back(shape);
        return d;
    }
    BodyId make(const std::string& name, Motion motion, Vec3 at, ColliderDesc shape, float mass = 1) {
        return world.createBody(desc(name, motion, at, shape, mass));
    }
    BodyId trigger(const std::string& name, Vec3 at, Vec3 size, Motion motion = Motion::Static) {
        ColliderDesc c = box(size);
        c.trigger = true;
        return make(name, motion, at, c);
    }
    void run(float seconds) {
        // The step count is rounded because 0.2f / 0.02f need not come out as exactly 10 in
        // floating point; truncating could drop a step.
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i)
            world.step(kDt);
    }
    // Steps and gathers every trigger contact that began, as (trigger body, other body).
    std::vector<std::pair<BodyId, BodyId>> contactsOver(float seconds) {
        std::vector<std::pair<BodyId, BodyId>> out;
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) {
            world.step(kDt);
            // The world's list covers just the latest step, so it is read after each one. Reading
            // it once at the end would lose the earlier contacts.
            for (const TriggerContact& c : world.beganTriggerContacts())
                out.push_back({c.triggerBody, c.otherBody});
        }
        return out;
    }
    BodyId hitBody(Vec3 from, Vec3 dir) {
        auto hit = world.raycast(from, dir, 20, LayerMask::all());
        // A miss gives a default id, so a test that expects "not this body" passes both when
        // nothing is hit and when something else is.
        return hit ? hit->body : BodyId{};
    }
    // A case-sensitive substring search through the lines gathered since the last clear.
    bool mentions(const std::string& word) const {
        for (const auto& e : errors)
            if (e.find(word) != std::string::npos) return true;
        return false;
    }
};

TEST_F(Scene, FreeFallFollowsHalfGTSquaredWithinOnePercent) {
    BodyId ball = make("ball", Motion::Dynamic, {0, 50, 0}, sphere(0.5f));
    run(1.0f);
    float fallen = 50 - world.position(ball).y;
    float expected = 9.81f * 1.0f * 1.0f / 2;
    // One percent of 4.905 m is about 0.049 m. Updating speed first and then position with that
    // speed would give 9.81 × 0.02² × 1275 = 5.003 m over 50 steps, 2 % too far, so the tolerance
    // rules out that plain scheme.
    EXPECT_NEAR(fallen, expected, expected * 0.01f);
    EXPECT_NEAR(world.velocity(ball).y, -9.81f, 9.81f * 0.01f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Scene, BoxRestingOnABoxStaysWithinAMillimetreForTenSeconds) {
    make("table", Motion::Static, {0, 0.5f, 0}, box({2, 1, 2}));
    // The table's top is at y = 1, so a crate of height 1 belongs at y = 1.5 and starts there
    // without a drop.
    BodyId crate = make("crate", Motion::Dynamic, {0, 1.5f, 0}, box({1, 1, 1}), 10);
    run(0.2f); // let the contact settle
    Vec3 start = world.position(crate);
    float worst = 0;
    for (int i = 0; i < 500; ++i) {
        world.step(kDt);
        // Keeps the largest deviation of any step, so jitter that happens to end where it began is
        // still caught.
        worst = std::max(worst, distance(world.position(crate), start));
    }
    EXPECT_LT(worst, 0.001f);
    EXPECT_NEAR(world.position(crate).y, 1.5f, 0.02f);
}

TEST_F(Scene, FreezingStopsTheBodyAndEndsItsContacts) {
    BodyId zone = trigger("zone", {0, 3, 0}, {4, 4, 4});
    BodyId car = make("car", Motion::Dynamic, {0, 8, 0}, box({1, 1, 1}));
    // The zone spans y 1 to 5 and the car's underside starts at 7.5. Falling those 2.5 m takes
    // about 0.71 s, so after 0.8 s the car is inside but well above the ground.
    auto first = contactsOver(0.8f);
    ASSERT_EQ(first.size(), 1u); // the car fell into the zone
    // Gives the freeze something to cancel: at 3 m/s the car would drift 3 m during the following
    // second.
    world.setVelocity(car, {3, 0, 0});

    // Two separate switches: being kinematic stops the motion, while turning detection off removes
    // the car from contacts and ray casts.
    world.setKinematic(car, true);
    world.setDetectCollisions(car, false);
    Vec3 frozenAt = world.position(car);
    BodyId crate = make("crate", Motion::Dynamic, frozenAt + Vec3{0, 2, 0}, box({0.5f, 0.5f, 0.5f}));
    auto after = contactsOver(1.0f);

    EXPECT_LT(distance(world.position(car), frozenAt), 1e-5f) << "a frozen body stays where it is";
    EXPECT_EQ(world.velocity(car), Vec3{});
    // The crate fell through the frozen car: no collision contact holds it up.
    EXPECT_LT(world.position(crate).y, frozenAt.y - 0.5f);
    // Only the crate entered the zone; the frozen car is in no trigger contact any more.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].second, crate);
    EXPECT_NE(hitBody(frozenAt + Vec3{0, 0, -5}, {0, 0, 1}), car) << "nor in ray casts";

    // Detection back on: the car is found inside the zone as a new contact.
    world.setDetectCollisions(car, true);
    // The car is still kinematic and the zone static, so the contact must be reported although
    // neither body is dynamic and neither has moved. The crate's earlier entry must not be
    // repeated.
    auto again = contactsOver(0.1f);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].first, zone);
    EXPECT_EQ(again[0].second, car);
}

TEST_F(Scene, TriggerContactsBeginOncePerPair) {
    BodyId zone = trigger("zone", {0, 2, 0}, {3, 2, 3});
    // The falling bodies are spaced apart along x so that they pass the zone without touching each
    // other.
    BodyId a = make("a", Motion::Dynamic, {0, 6, 0}, box({0.5f, 0.5f, 0.5f}));
    BodyId b = make("b", Motion::Dynamic, {1, 7, 0}, sphere(0.3f));
    make("outside", Motion::Dynamic, {10, 6, 0}, box({0.5f, 0.5f, 0.5f}));
    // A body of two colliders is one body entering.
    BodyDesc twin;
    twin.name = "twin";
    twin.motion = Motion::Dynamic;
    twin.position = {-1, 6, 0};
    // The two boxes span z -0.5 to -0.1 and 0.1 to 0.5. They reach the zone together as separate
    // colliders, which would give two contacts if pairs were kept per collider.
    twin.colliders.push_back(box({0.4f, 0.4f, 0.4f}, {0, 0, -0.3f}));
    twin.colliders.push_back(box({0.4f, 0.4f, 0.4f}, {0, 0, 0.3f}));
    BodyId c = world.createBody(twin);
    // The zone spans y 1..3: both fall through it to the ground, one contact each.
    auto contacts = contactsOver(3.0f);
    // With the three expected bodies each counted once below, a total of 3 leaves no room for the
    // one that falls outside.
    ASSERT_EQ(contacts.size(), 3u);
    std::vector<BodyId> others;
    for (auto& [t, o] : contacts) {
        EXPECT_EQ(t, zone);
        others.push_back(o);
    }
    for (BodyId body : {a, b, c})
        EXPECT_EQ(std::count(others.begin(), others.end(), body), 1);
}

TEST_F(Scene, BodyRestingInsideATriggerGivesNoFurtherContacts) {
    trigger("pad", {0, 0.5f, 0}, {3, 1, 3});
    make("crate", Motion::Dynamic, {0, 2, 0}, box({1, 1, 1}));
    auto contacts = contactsOver(5.0f); // lands in the pad, rests, falls asleep
    // The crate rests at y 0 to 1, within the pad's height. Falling asleep must not end the pair
    // and start it anew, which would raise the count.
    EXPECT_EQ(contacts.size(), 1u);
}

TEST_F(Scene, KinematicBodyMovedByCodeEntersATriggerAndPushesDynamicBodies) {
    // Spans x 4.5 to 5.5, so the pusher's front face reaches it once its centre is at x = 4.
    BodyId zone = trigger("zone", {5, 1, 0}, {1, 2, 2});
    BodyId pusher = make("pusher", Motion::Kinematic, {-3, 0.5f, 0}, box({1, 1, 1}));
    BodyId crate = make("crate", Motion::Dynamic, {-1.5f, 0.5f, 0}, box({1, 1, 1}), 5);
    run(0.2f);
    std::vector<std::pair<BodyId, BodyId>> contacts;
    for (int i = 0; i < 150; ++i) { // 3 m/s for 3 s, from x = -3 to x = 6
        // The pose is computed from the step number instead of adding 0.06 m each time, so
        // rounding does not build up. It is set before the step, which then carries the motion to
        // the crate.
        world.setPose(pusher, {-3 + 3.0f * kDt * float(i + 1), 0.5f, 0}, {});
        world.step(kDt);
        for (const TriggerContact& c : world.beganTriggerContacts())
            contacts.push_back({c.triggerBody, c.otherBody});
    }
    EXPECT_GT(world.position(crate).x, 4.0f) << "the crate was pushed ahead of the kinematic body";
    bool pusherEntered = false;
    // The crate pushed ahead goes through the zone as well, so the pusher's own pair is searched
    // for instead of counting contacts.
    for (auto& [t, o] : contacts)
        pusherEntered |= t == zone && o == pusher;
    EXPECT_TRUE(pusherEntered);
}

TEST_F(Scene, AKinematicBodyMovedWhileDisabledArrivesWithoutAPush) {
    BodyId door = make("door", Motion::Kinematic, {-10, 0.5f, 0}, box({1, 1, 1}));
    BodyId crate = make("crate", Motion::Dynamic, {0.9f, 0.5f, 0}, box({0.8f, 1, 1}));
    run(0.5f);
    world.setEnabled(door, false);
    world.setPose(door, {0, 0.5f, 0}, {}); // overlapping the crate a little
    world.setEnabled(door, true);
    world.step(kDt);
    // Read as motion, 10 m in 0.02 s would be 500 m/s; the limit of 5 tells that apart from a mild
    // push out of contact.
    EXPECT_LT(world.velocity(crate).length(), 5.0f) << "not flung by a 10 m journey in one step";
    // Enabled all along, a jump of 10 m in one step is a new place as well.
    world.setPose(door, {-10, 0.5f, 0}, {});
    // The way back gets a step of its own, so that the next jump really starts from x = -10.
    world.step(kDt);
    // The door lands right on the crate's centre, the deepest overlap possible, and the crate must
    // still not be flung away.
    world.setPose(door, world.position(crate), {});
    world.step(kDt);
    EXPECT_LT(world.velocity(crate).length(), 5.0f);
}

TEST_F(Scene, CollisionMatrixLetsLayersPassThroughEachOther) {
    // Set with 0 first and queried below with 9 first: the rule holds in both directions. Layer 9
    // still collides with itself.
    world.setLayersCollide(0, 9, false);
    BodyDesc d = desc("ghost", Motion::Dynamic, {0, 2, 0}, box({1, 1, 1}));
    d.layer = 9;
    BodyId ghost = world.createBody(d);
    BodyId solid = make("solid", Motion::Dynamic, {3, 2, 0}, box({1, 1, 1}));
    run(1.5f);
    EXPECT_LT(world.position(ghost).y, -1.0f);
    EXPECT_NEAR(world.position(solid).y, 0.5f, 0.02f);
    EXPECT_FALSE(world.layersCollide(9, 0));
    EXPECT_TRUE(world.layersCollide(9, 9));
    // The resting box, asleep by now, put on the layer that passes through the ground.
    run(3.0f);
    // Guards the next check: only a sleeping box shows that changing the layer also wakes it. Left
    // asleep, it would hang at y = 0.5.
    ASSERT_TRUE(world.sleeping(solid));
    world.setLayer(solid, 9);
    run(1.0f);
    EXPECT_LT(world.position(solid).y, 0.0f);
}

// --- ray casts ---

class Rays : public Scene {
  protected:
    BodyId wall, post, zone;
    void SetUp() override {
        // The base set-up must run first, as it installs the error sink and makes the ground.
        Scene::SetUp();
        // Along +z from the origin at y = 1: a trigger at z 2..3, a wall on layer 8 at z 5..6,
        // and a post on "ignore ray cast" at z 9..10.
        zone = trigger("zone", {0, 1, 2.5f}, {2, 2, 1});
        wall = make("wall", Motion::Static, {0, 1, 5.5f}, box({2, 2, 1}));
        // The layer is changed after creation, so the ray casts below also depend on setLayer
        // reaching a body that is already in the world.
        world.setLayer(wall, 8);
        post = make("post", Motion::Static, {0, 1, 9.5f}, box({2, 2, 1}));
        world.setLayer(post, host::layers::kIgnoreRaycast);
    }
};

TEST_F(Rays, FirstHitRespectsMaskLengthAndTriggers) {
    struct Case {
        const char* what;
        float maxDistance;
        LayerMask mask;
        TriggerHits triggers;
        // Points at the fixture's ids, which SetUp has filled in before the test body runs.
        const BodyId* expected; // nullptr: no hit
        // Measured to the near face: the wall is centred at 5.5 and 1 m thick, so it is met at 5.
        // The ray starts at z = 0, so the same number is the z of the hit point.
        float distance;
    };
    const Case cases[] = {
        {"default: the trigger is skipped, the wall is hit", kNoLimit, kDefaultRayMask, TriggerHits::Ignore,
         &wall, 5},
        {"triggers reported when asked", kNoLimit, kDefaultRayMask, TriggerHits::Report, &zone, 2},
        {"a ray too short for the wall", 4.9f, kDefaultRayMask, TriggerHits::Ignore, nullptr, 0},
        {"a ray just long enough", 5.01f, kDefaultRayMask, TriggerHits::Ignore, &wall, 5},
        {"the wall's layer left out, the post is on ignore", kNoLimit, ~LayerMask::of(8) & kDefaultRayMask,
         TriggerHits::Ignore, nullptr, 0},
        {"the ignore layer asked for explicitly", kNoLimit, LayerMask::of(host::layers::kIgnoreRaycast),
         TriggerHits::Ignore, &post, 9},
        {"an empty mask", kNoLimit, LayerMask::none(), TriggerHits::Report, nullptr, 0},
    };
    for (const Case& c : cases) {
        auto hit = world.raycast({0, 1, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(hit.has_value()) << c.what;
        EXPECT_EQ(hit->body, *c.expected) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f) << c.what;
        // The rays run toward +z, so the face they meet has a normal pointing back along -z.
        EXPECT_NEAR(hit->normal.z, -1, 1e-3f) << c.what;
        EXPECT_EQ(hit->layer, world.layer(hit->body)) << c.what;
    }
}

TEST_F(Scene, EachShapeHasTheSizeItsValuesSay) {
    auto shape = [](ShapeKind k, float radius, float height, int axis) {
        ColliderDesc c;
        c.shape = k;
        c.radius = radius;
        c.height = height;
        c.axis = axis;
        return c;
    };
    ColliderDesc hull;
    hull.shape = ShapeKind::ConvexHull;
    // The base lies at y = 0 and the apex at y = 2 above the body's origin, where the ray comes
    // down.
    hull.points = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 2, 0}};
    ColliderDesc mesh;
    mesh.shape = ShapeKind::TriangleMesh;
    mesh.points = {{-1, 0.3f, -1}, {-1, 0.3f, 1}, {1, 0.3f, 1}, {1, 0.3f, -1}};
    // Both triangles are wound so that their normal points up, toward the ray. They share the
    // diagonal x = z, and coming down at x = 0.5 keeps the ray off that edge.
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    struct Case {
        const char* what;
        ColliderDesc collider;
        float dx;  // where the ray comes down, from the collider's centre along x
        float top; // the height it meets, above the collider's centre
    };
    // Capsule height includes the caps: 3 m with a radius of 0.5 puts the cap centres 1 m from the
    // middle. At x = 1.2 the ray is 0.2 past a cap's centre and meets it at √(0.5² - 0.2²), about
    // 0.458. Axis 0, 1 and 2 stand for x, y and z.
    const Case cases[] = {
        {"box 1 × 2 × 1", box({1, 2, 1}), 0, 1},
        {"sphere of 0.5", sphere(0.5f), 0, 0.5f},
        {"upright capsule, 3 m end to end", shape(ShapeKind::Capsule, 0.5f, 3, 1), 0, 1.5f},
        {"capsule lying along x, on its cap", shape(ShapeKind::Capsule, 0.5f, 3, 0), 1.2f,
         std::sqrt(0.25f - 0.04f)},
        {"upright cylinder, 2 m", shape(ShapeKind::Cylinder, 0.5f, 2, 1), 0.3f, 1},
        {"cylinder lying along z", shape(ShapeKind::Cylinder, 0.5f, 2, 2), 0, 0.5f},
        {"pyramid hull", hull, 0, 2},
        {"mesh square", mesh, 0.5f, 0.3f},
    };
    float x = 0;
    for (const Case& c : cases) {
        // Each shape gets its own place 10 m further on, since the earlier ones stay in the world;
        // eight cases end at x = 80, still over the ground.
        x += 10;
        make(c.what, Motion::Static, {x, 5, 0}, c.collider);
        auto hit = world.raycast({x + c.dx, 20, 0}, {0, -1, 0});
        ASSERT_TRUE(hit) << c.what;
        EXPECT_NEAR(hit->point.y, 5 + c.top, 0.015f) << c.what;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(Rays, DownwardRayFindsTheGroundAtItsDistance) {
    auto hit = world.raycast({20, 103, 7}, {0, -1, 0}, kNoLimit, LayerMask::all());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, ground);
    EXPECT_NEAR(hit->distance, 103, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
}

TEST_F(Rays, RayFromInsideAColliderSeesTheNextSurfaceBeyond) {
    // Starts in the middle of the wall, which spans z 5 to 6; the post's face at z = 9 is 3.5 m
    // ahead. All layers are needed because the default mask leaves the post out.
    auto hit = world.raycast({0, 1, 5.5f}, {0, 0, 1}, kNoLimit, LayerMask::all());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, post) << "the wall around the origin is not seen";
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
    // Sphere too: from its centre outward nothing of it is hit.
    BodyId ball = make("ball", Motion::Static, {0, 1, -5}, sphere(1));
    auto out = world.raycast({0, 1, -5}, {0, 0, -1}, 20, LayerMask::all());
    // Hitting nothing or something else are both fine; only the ball itself must not be reported.
    EXPECT_FALSE(out && out->body == ball);
}

TEST_F(Rays, EachColliderOfACompoundBodyIsReportedWithItsOwnLayer) {
    BodyDesc d;
    d.name = "truck";
    d.motion = Motion::Dynamic;
    d.useGravity = false;
    d.position = {10, 1, 0};
    d.colliders.push_back(box({1, 1, 1}, {0, 0, -1}));
    ColliderDesc cab = box({1, 1, 1}, {0, 0, 1});
    // This collider has a layer of its own while the body stays on its default one, so masks and
    // reported layers must go by collider.
    cab.layer = 8;
    cab.user = 42;
    d.colliders.push_back(cab);
    BodyId truck = world.createBody(d);
    // Coming from z = 5, the ray meets the cab's face at z = 1.5 after 3.5 m. With layer 8 masked
    // out it passes through the cab to the other box's face at z = -0.5, after 5.5 m.
    auto hit = world.raycast({10, 1, 5}, {0, 0, -1}, 10, LayerMask::all());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, truck);
    EXPECT_EQ(hit->colliderUser, 42u);
    EXPECT_EQ(hit->layer, 8);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
    auto past = world.raycast({10, 1, 5}, {0, 0, -1}, 10, ~LayerMask::of(8));
    ASSERT_TRUE(past);
    EXPECT_EQ(past->body, truck);
    EXPECT_EQ(past->layer, 0);
    EXPECT_NEAR(past->distance, 5.5f, 1e-3f);
}

TEST_F(Scene, HeightfieldStartsAtItsFirstSampleAndHoldsBodies) {
    // Otherwise the ground would catch the ray that is meant to miss beyond the terrain's edge.
    world.destroyBody(ground);
    ColliderDesc field;
    field.shape = ShapeKind::Heightfield;
    field.samplesX = 3;
    field.samplesZ = 3;
    field.spacingX = 10;
    field.spacingZ = 10;
    // Samples run along x first, then row by row along z. Three samples 10 m apart span 20 m from
    // the body's position, here x 100 to 120, so x = 115 lies halfway between heights 1 and 2.
    field.heights = {0, 1, 2, 0, 1, 2, 0, 1, 2}; // rises along x, flat along z
    make("terrain", Motion::Static, {100, 5, 100}, field);
    auto hit = world.raycast({115, 50, 105}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 5 + 1.5f, 1e-3f);
    BodyId rock = make("rock", Motion::Dynamic, {105, 10, 105}, sphere(0.5f));
    run(2.0f);
    // The surface at x = 105 is at 5.5, which puts the centre of the resting sphere near 6; 5
    // leaves room for some rolling down the slope.
    EXPECT_GT(world.position(rock).y, 5.0f) << "the rock rests on the terrain";
    EXPECT_FALSE(world.raycast({130, 50, 105}, {0, -1, 0}).has_value()) << "beyond the last sample";
}

// --- forces ---

TEST_F(Scene, ExplosionPushesBodiesInsideItsRadiusAwayFromTheCentre) {
    BodyId near = make("near", Motion::Dynamic, {3, 0.5f, 0}, box({1, 1, 1}));
    BodyId behind = make("behind", Motion::Dynamic, {-4, 0.5f, 0}, box({1, 1, 1}));
    BodyId far = make("far", Motion::Dynamic, {0, 0.5f, 12}, box({1, 1, 1}));
    // Lets the boxes come to rest, so that the one outside the radius can be held to almost zero
    // speed.
    run(0.2f);
    Vec3 centre{0, 0.5f, 0};
    for (BodyId b : {near, behind, far})
        world.addBlastForce(b, 500, centre, 10, 0, ForceMode::Impulse);
    world.step(kDt);
    EXPECT_GT(world.velocity(near).x, 1.0f);
    EXPECT_LT(world.velocity(behind).x, -1.0f);
    // The nearer box is 3 m from the centre and the other 4 m, with equal masses, so only the
    // falloff can make the speeds differ.
    EXPECT_GT(world.velocity(near).x, -world.velocity(behind).x) << "strength falls off with distance";
    EXPECT_LT(world.velocity(far).length(), 1e-3f);
}

TEST_F(Scene, ExplosionUpwardModifierTiltsThePush) {
    BodyDesc d;
    d.motion = Motion::Dynamic;
    d.useGravity = false;
    d.colliders.push_back(sphere(0.5f));
    d.name = "lifted";
    d.position = {5, 20, 0};
    BodyId lifted = world.createBody(d);
    d.name = "pressed";
    d.position = {-5, 20, 10};
    BodyId pressed = world.createBody(d);
    // The blast centre is level with the body and gravity is off, so vertical speed can come only
    // from the upward modifier.
    world.addBlastForce(lifted, 100, {0, 20, 0}, 20, 3, ForceMode::Impulse);
    world.addBlastForce(pressed, 100, {0, 20, 10}, 20, -20, ForceMode::Impulse);
    world.step(kDt);
    EXPECT_GT(world.velocity(lifted).y, 0.5f);
    EXPECT_GT(world.velocity(lifted).x, 0.5f);
    EXPECT_LT(world.velocity(pressed).y, -0.5f) << "a negative modifier presses down";
}

TEST_F(Scene, ForceModesScaleWithMassAsTheyShould) {
    BodyDesc d;
    d.motion = Motion::Dynamic;
    d.useGravity = false;
    d.mass = 4;
    d.colliders.push_back(sphere(0.5f));
    struct Case {
        ForceMode mode;
        float expected; // speed after one step of a push of 8
    };
    // With a push of 8 and a mass of 4: Force gives 8 / 4 × 0.02 = 0.04 m/s, Impulse 2,
    // Acceleration 8 × 0.02 = 0.16 and VelocityChange 8. Only the first two divide by mass, and
    // only the two continuous modes scale with the step.
    const Case cases[] = {{ForceMode::Force, 8 / 4.0f * kDt},
                          {ForceMode::Impulse, 8 / 4.0f},
                          {ForceMode::Acceleration, 8 * kDt},
                          {ForceMode::VelocityChange, 8}};
    float z = 0;
    for (const Case& c : cases) {
        d.name = "pushed";
        d.position = {0, 50, z += 10};
        BodyId b = world.createBody(d);
        world.addForce(b, {8, 0, 0}, c.mode);
        world.step(kDt);
        EXPECT_NEAR(world.velocity(b).x, c.expected, 1e-4f) << int(c.mode);
        world.destroyBody(b);
    }
}

TEST_F(Scene, MaximumAngularVelocityCapsTheSpin) {
    BodyId top = make("top", Motion::Dynamic, {0, 20, 0}, box({1, 1, 1}));
    world.setMaxAngularVelocity(top, 1);
    // A 1 kg cube of 1 m has an inertia of 1/6, so without the cap this impulse would give 6000
    // rad/s.
    world.addTorque(top, {0, 1000, 0}, ForceMode::Impulse);
    world.step(kDt);
    EXPECT_NEAR(world.angularVelocity(top).length(), 1.0f, 1e-4f);
    world.setAngularVelocity(top, {0, 0, 30});
    // No step in between: the cap applies as soon as the velocity is set.
    EXPECT_NEAR(world.angularVelocity(top).length(), 1.0f, 1e-4f);
}

TEST_F(Scene, CentreOfMassMovedToOneSideTipsABoxOffARidge) {
    make("ridge", Motion::Static, {0, 0.5f, 0}, box({0.1f, 1, 4}));
    BodyId plank = make("plank", Motion::Dynamic, {0, 1.1f, 0}, box({2, 0.2f, 1}));
    // The ridge is only 0.1 m wide, so a centre of mass 0.6 m to the side has no support beneath
    // it, though it is still within the plank's half length of 1 m.
    world.setCenterOfMass(plank, {0.6f, 0, 0});
    EXPECT_NEAR(world.worldCenterOfMass(plank).x, 0.6f, 1e-5f);
    EXPECT_NEAR(world.position(plank).x, 0, 1e-5f) << "the body's own frame stays";
    run(1.0f);
    // It rolled off toward +x: its frame turned about z clockwise seen from +z.
    EXPECT_GT(world.worldCenterOfMass(plank).x, 0.6f);
    // The centre of mass started at 1.1; below 1.0 it has dropped under the top of the ridge.
    EXPECT_LT(world.worldCenterOfMass(plank).y, 1.0f);
}

TEST_F(Scene, APartTurnedByCodeMovesWithinItsRestingBody) {
    BodyDesc d = desc("digger", Motion::Dynamic, {0, 0.5f, 0}, box({2, 1, 2}), 500);
    d.colliders.push_back(box({0.2f, 0.2f, 2}, {0, 0.6f, 2})); // the arm, reaching toward +z
    BodyId digger = world.createBody(d);
    world.setCenterOfMass(digger, {0, 0, 0}); // the heavy base carries the weight
    // Index 1 is the arm, because desc put the base in first.
    ColliderId arm = world.colliders(digger)[1];
    run(1.0f);
    Vec3 rest = world.position(digger);
    float worst = 0;
    for (int i = 1; i <= 100; ++i) {
        // Swing the arm round to +x over two seconds, a little every step.
        float a = 0.5f * 3.14159265f * float(i) / 100;
        Quat turn{0, std::sin(a / 2), 0, std::cos(a / 2)};
        // The pose is in the body's frame and is worked out afresh from the angle each step. The
        // offset of 2 m is turned about y and then raised by 0.6, so a quarter turn takes the
        // arm's centre from (0, 0.6, 2) to (2, 0.6, 0).
        world.setColliderPose(arm, turn * Vec3{0, 0, 2} + Vec3{0, 0.6f, 0}, turn);
        world.step(kDt);
        worst = std::max(worst, distance(world.position(digger), rest));
    }
    EXPECT_LT(worst, 0.002f) << "the body rests on while its part moves";
    auto hit = world.raycast({2, 5, 0}, {0, -1, 0}, 10, LayerMask::all());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, arm);
    // The body rests at y = 0.5, the arm's centre is 0.6 above that and half its thickness is 0.1,
    // together 1.2.
    EXPECT_NEAR(hit->point.y, 1.2f, 0.01f);
    EXPECT_FALSE(world.raycast({0, 5, 2.5f}, {0, -1, 0}, 3.5f, LayerMask::all()))
        << "nothing left where it was";
}

// --- bad input ---

TEST_F(Scene, BadValuesAreReportedByNameAndReplaced) {
    // Two faults in one description, a zero edge and a negative mass. Each is reported, and the
    // body is still made.
    BodyDesc d = desc("crate7", Motion::Dynamic, {0, 1, 0}, box({0, 1, 1}), -3);
    BodyId crate = world.createBody(d);
    EXPECT_TRUE(mentions("crate7")) << "the error names the body";
    EXPECT_TRUE(mentions("mass"));
    EXPECT_TRUE(mentions("box size x"));
    EXPECT_EQ(world.mass(crate), 1.0f);

    errors.clear();
    float nan = std::numeric_limits<float>::quiet_NaN();
    world.setVelocity(crate, {nan, 0, 0});
    world.setPose(crate, {0, std::numeric_limits<float>::infinity(), 0}, {});
    world.setMass(crate, 0);
    world.addForce(crate, {0, nan, 0});
    // One line for each of the four refused calls, which leave the body as it was; the mass stays
    // at the 1 that replaced -3.
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_EQ(world.mass(crate), 1.0f);
    run(1.0f);
    EXPECT_TRUE(finite_(world.position(crate))) << "the simulation goes on";
    EXPECT_NEAR(world.position(crate).y, 0.5f, 0.05f);

    errors.clear();
    WheelDesc w;
    w.name = "lost wheel";
    // The static ground and an unset body id both refuse a wheel: the result is an unset id and an
    // error that names the wheel.
    EXPECT_TRUE(world.addWheel(ground, w).unset());
    EXPECT_TRUE(world.addWheel(BodyId{}, w).unset());
    EXPECT_TRUE(mentions("lost wheel"));
    world.step(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(mentions("step"));
}

TEST_F(Scene, ABodyThatBlowsUpIsPutBackAndDoesNotSpreadNaN) {
    BodyId feather = make("feather", Motion::Dynamic, {0, 0.5f, 0}, box({1, 1, 1}), 0.001f);
    // Only 1 cm from the feather, close enough for a bad value to reach it through a contact.
    BodyId neighbour = make("neighbour", Motion::Dynamic, {1.01f, 0.5f, 0}, box({1, 1, 1}));
    run(0.5f);
    Vec3 before = world.position(feather);
    // Finite, but too much for single precision once divided by a gram of mass.
    world.addForce(feather, {3e38f, 3e38f, 0});
    world.step(kDt);
    EXPECT_TRUE(mentions("feather"));
    EXPECT_LT(distance(world.position(feather), before), 1e-3f);
    EXPECT_EQ(world.velocity(feather), Vec3{});
    // Runs on for a while, since a NaN left in a contact or a cached value would show only in
    // later steps.
    run(1.0f);
    for (BodyId b : {feather, neighbour}) {
        EXPECT_TRUE(finite_(world.position(b)));
        EXPECT_TRUE(finite_(world.velocity(b)));
    }
    EXPECT_NEAR(world.position(neighbour).y, 0.5f, 0.05f);
}

TEST_F(Scene, DestroyedAndDisabledBodiesLeaveTheWorld) {
    BodyId crate = make("crate", Motion::Dynamic, {0, 3, 0}, box({1, 1, 1}));
    world.setEnabled(crate, false);
    run(1.0f);
    // Compared exactly, because a disabled body is not simulated at all and its height must not
    // change by even a rounding error.
    EXPECT_EQ(world.position(crate).y, 3.0f) << "a disabled body keeps its pose";
    EXPECT_NE(hitBody({0, 10, 0}, {0, -1, 0}), crate);
    world.setEnabled(crate, true);
    run(1.5f);
    EXPECT_NEAR(world.position(crate).y, 0.5f, 0.02f);
    world.destroyBody(crate);
    EXPECT_FALSE(world.alive(crate));
    BodyId next = make("next", Motion::Dynamic, {0, 3, 0}, box({1, 1, 1}));
    EXPECT_FALSE(world.alive(crate)) << "a reused slot does not bring the old id back";
    EXPECT_TRUE(world.alive(next));
    world.setVelocity(crate, {1, 0, 0}); // a dead id is ignored
    // No step has run since this body was made, so any speed could only have come through the dead
    // id.
    EXPECT_EQ(world.velocity(next), Vec3{});
}

TEST_F(Scene, SleepingBodiesFallWhenTheirSupportGoes) {
    struct Case {
        const char* how;
        // Lambdas without captures convert to plain function pointers, so the world and the shelf
        // are passed in as arguments.
        void (*takeAway)(PhysicsWorld&, BodyId);
    };
    const Case cases[] = {
        {"disabled", [](PhysicsWorld& w, BodyId s) { w.setEnabled(s, false); }},
        {"its collider disabled",
         [](PhysicsWorld& w, BodyId s) { w.setColliderEnabled(w.colliders(s)[0], false); }},
        {"destroyed", [](PhysicsWorld& w, BodyId s) { w.destroyBody(s); }},
        {"detection off", [](PhysicsWorld& w, BodyId s) { w.setDetectCollisions(s, false); }},
        {"moved away",
         [](PhysicsWorld& w, BodyId s) {
             w.setPose(s, w.position(s) + Vec3{0, 0, 5}, {});
         }},
    };
    float x = 0;
    for (const Case& c : cases) {
        BodyId shelf = make("shelf", Motion::Static, {x, 2, 0}, box({2, 0.2f, 2}));
        BodyId crate = make("crate", Motion::Dynamic, {x, 2.6f, 0}, box({1, 1, 1}));
        run(4.0f);
        // Without this the case would prove nothing: a crate that is still awake falls anyway,
        // while a sleeping one has to be woken by the change.
        ASSERT_TRUE(world.sleeping(crate)) << c.how;
        c.takeAway(world, shelf);
        run(1.0f);
        EXPECT_NEAR(world.position(crate).y, 0.5f, 0.02f) << c.how;
        // Shelves that were only disabled or moved stay in the world, so the next pair is built 10
        // m away from them.
        x += 10;
    }
}

TEST_F(Scene, ColliderFollowsItsEnabledFlag) {
    BodyId crate = make("crate", Motion::Dynamic, {0, 3, 0}, box({1, 1, 1}));
    BodyId shelf = make("shelf", Motion::Static, {0, 1.5f, 0}, box({3, 0.2f, 3}));
    ColliderId plate = world.colliders(shelf)[0];
    world.setColliderEnabled(plate, false);
    run(1.5f);
    EXPECT_NEAR(world.position(crate).y, 0.5f, 0.02f) << "fell through the disabled shelf";
    world.setPose(crate, {0, 3, 0}, {});
    // The first fall and landing must not carry over into the second drop, so speed is cleared
    // along with the pose.
    world.setVelocity(crate, {});
    world.setColliderEnabled(plate, true);
    run(1.5f);
    // The shelf's top is at 1.5 + 0.1 = 1.6, and half the crate's height brings its centre to 2.1.
    EXPECT_NEAR(world.position(crate).y, 2.1f, 0.02f) << "rests on the shelf again";
}

} // namespace
} // namespace engine::physics
