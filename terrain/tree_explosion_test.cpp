#include "terrain/tree_explosion.h"

#include <cmath>

#include "engine/physics/install.h"
#include "app/game_test.h"
#include "host/terrain.h"

namespace {

using namespace app::testing;

// The fixture's terrain: corner (-100, 0, -100), size 200 × 20 × 200; the blaster at the origin.
host::TreeRecord treeAt(float x, float y, float z, int prototype = 0) {
    host::TreeRecord r;
    r.position = {(x + 100) / 200, y / 20, (z + 100) / 200};
    r.prototypeIndex = prototype;
    return r;
}

struct TreeBlast : GameTest {
    host::Terrain land;
    void SetUp() override {
        GameTest::SetUp();
        load("assets/scenes/tests/terrain/blast.yaml");
        land = host::terrain::active();
        ASSERT_FALSE(land.empty());
        frame();
    }
    void blast() {
        press("Fire1");
        frame();
        release("Fire1");
        frame();
    }
};

TEST_F(TreeBlast, RemovesOnlyTreesStrictlyWithinRangeAndKeepsTheRestInOrder) {
    std::vector<host::TreeRecord> trees = {
        treeAt(30, 0, 0),        // exactly at the range: kept
        treeAt(29.9f, 0, 0, 1),  // just inside: replaced
        treeAt(0, 0, -60),       // far: kept
        treeAt(-10, 5, 10),      // inside, raised: replaced
        treeAt(21.3f, 0, 21.3f), // 30.12 away: kept
    };
    trees[0].color = {0.5f, 0.6f, 0.7f, 1};
    trees[0].widthScale = 1.4f;
    trees[2].rotation = 2;
    trees[4].lightmapColor = {0.2f, 0.2f, 0.2f, 1};
    land.setTreeRecords(trees);
    press("Fire1");
    frame();

    EXPECT_EQ(land.treeRecords(), (std::vector<host::TreeRecord>{trees[0], trees[2], trees[4]}));
    std::vector<host::Object> dead = named("BlastedTree");
    ASSERT_EQ(dead.size(), 2u);
    expectNear(dead[0].transform().position(), {29.9f, 0, 0}, 1e-4f, "first replacement");
    expectNear(dead[1].transform().position(), {-10, 5, 10}, 1e-4f, "second replacement");
    ASSERT_EQ(named("TreeBlastEffect").size(), 1u);
    expectNear(named("TreeBlastEffect")[0].transform().position(), {0, 0, 0}, 1e-4f, "the effect");
}

TEST_F(TreeBlast, ThrowsEachReplacementWithTheBlastsForceOutToRadius170) {
    land.setTreeRecords({treeAt(29.9f, 0, 0)});
    press("Fire1");
    frame();
    host::Object dead = named("BlastedTree").at(0);
    host::Body body = host::physics::bodyOf(dead);
    ASSERT_FALSE(body.empty());
    EXPECT_FLOAT_EQ(body.maxAngularVelocity(), 1);
    // The replacement spawned with the identity rotation, whatever the tree's own turn was.
    EXPECT_NEAR(host::angleBetween(dead.transform().rotation(), host::Quat::identity()), 0, 1e-3f);

    // Its first step carries the push: force × (1 − d / 170), d from the blaster to the tree's
    // centre of mass, directed from the blaster raised by 20 (the upward modifier is −20), over
    // one 0.02 s step on 250 kg. Across the ground only the push acts.
    const host::Vec3 centre = dead.transform().transformPoint(body.centerOfMass());
    const float d = host::distance(centre, {0, 0, 0});
    const host::Vec3 dir = (centre - host::Vec3{0, 20, 0}).normalized();
    const float push = 30000 * (1 - d / 170);
    const float expected = push * std::hypot(dir.x, dir.z) / 250 * 0.02f;
    for (int i = 0; i < 5 && host::Vec2(body.velocity().x, body.velocity().z).length() == 0; ++i)
        frame();
    const host::Vec3 v = body.velocity();
    EXPECT_NEAR(std::hypot(v.x, v.z), expected, expected * 0.005f);
    EXPECT_GT(v.x, 0);
    // and downward: the push leans toward the ground.
    EXPECT_LT(v.y, -9.81f * 0.02f);
}

TEST_F(TreeBlast, TwoPressesInARowBlastOnceThenOnlyShowTheEffect) {
    land.setTreeRecords({treeAt(5, 0, 5), treeAt(80, 0, 0)});
    blast();
    blast();
    EXPECT_EQ(named("BlastedTree").size(), 1u);
    EXPECT_EQ(named("TreeBlastEffect").size(), 2u);
    EXPECT_EQ(land.treeRecords(), std::vector<host::TreeRecord>{treeAt(80, 0, 0)});
}

TEST_F(TreeBlast, WithNoTreeInRangeTheEffectStillShowsAndEveryTreeStays) {
    const std::vector<host::TreeRecord> trees = {treeAt(50, 0, 0), treeAt(-70, 0, 30), treeAt(0, 0, 90)};
    land.setTreeRecords(trees);
    blast();
    EXPECT_EQ(land.treeRecords(), trees);
    EXPECT_TRUE(named("BlastedTree").empty());
    EXPECT_EQ(named("TreeBlastEffect").size(), 1u);
}

TEST_F(TreeBlast, TheEffectRemovesItselfAfterItsLifetime) {
    blast();
    ASSERT_EQ(named("TreeBlastEffect").size(), 1u);
    for (int i = 0; i < 80; ++i)
        frame();
    EXPECT_TRUE(named("TreeBlastEffect").empty());
}

} // namespace
