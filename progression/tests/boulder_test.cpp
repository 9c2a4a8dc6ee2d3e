// The two boulders side by side on a slope: the boxed one that the pushing levels rely on stays
// put or slides, the round one rolls down, turning as it goes, and comes to rest against the wall
// at the foot; both are rocks to a delivery zone.
#include "progression/test_game.h"

namespace {

using progression::testing::Game;

TEST(Boulders, TheRoundOneRollsDownASlopeWhereTheBoxedOneDoesNot) {
    Game g;
    g.sceneText("slope", R"(objects:
  - name: Ground
    position: [0, -0.5, 0]
    scale: [60, 1, 60]
    components:
      - type: CollisionBox
  - name: Slope
    position: [0, 3, 0]
    rotation: [15, 0, 0]
    scale: [12, 0.4, 24]
    components:
      - type: CollisionBox
        friction: 0.8
  - name: Foot
    position: [0, 1, 16]
    scale: [12, 2, 0.4]
    components:
      - type: CollisionBox
  - template: templates/boulder.yaml
    name: Boxed
    position: [-3, 5.4, -6]
    rotation: [15, 0, 0]
  - template: templates/round_boulder.yaml
    name: Round
    position: [3, 5.45, -6]
)");
    g.start("slope");
    const host::Vec3 boxed = g.at("Boxed").transform().position();
    const host::Vec3 round = g.at("Round").transform().position();
    float spin = 0;
    for (int i = 0; i < 300; ++i) {
        g.frames(1);
        spin = std::max(spin, g.body("Round").angularVelocity().length());
    }
    EXPECT_LT(host::distance(g.at("Boxed").transform().position(), boxed), 0.5f) << "the box holds on the slope";
    EXPECT_GT(g.at("Round").transform().position().z - round.z, 12) << "the round one rolled down to the foot";
    EXPECT_GT(spin, 3) << "turning as it rolled, radians a second";
    EXPECT_EQ(g.at("Round").tag(), "kaya");
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
