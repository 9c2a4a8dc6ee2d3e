// The free-drive map as the player gets it: its terrain, its trees, and both machines resting on
// the ground after a few seconds rather than falling through it or starting buried.
#include "app/game_test.h"
#include "host/terrain.h"

namespace {

using namespace app::testing;

using FreeDrive = GameTest;

TEST_F(FreeDrive, HasAKilometreOfTerrainWithItsTreesAndBothMachinesOnTheGround) {
    ASSERT_TRUE(e().loadSceneNow("freedrive"));
    ASSERT_TRUE(e().sceneErrors().empty()) << e().sceneErrors().front();
    host::Terrain land = host::terrain::active();
    ASSERT_FALSE(land.empty());
    EXPECT_GE(land.size().x, 1000);
    EXPECT_GE(land.size().z, 1000);
    EXPECT_GE(land.treeRecords().size(), 20000u);
    EXPECT_GT(land.detailDistance(), 0);
    for (int i = 0; i < 180; ++i)
        frame();
    for (const char* name : {"Car", "Excavator"}) {
        const host::Vec3 p = find(name).transform().position();
        const float ground = land.heightAt(p);
        EXPECT_GT(p.y, ground - 0.5f) << name << " sank into the ground";
        EXPECT_LT(p.y, ground + 2.5f) << name << " is floating";
        EXPECT_LT(host::physics::bodyOf(find(name)).velocity().length(), 1.5f) << name << " is still moving";
    }
    EXPECT_TRUE(lines(engine::LogLevel::Error).empty()) << lines(engine::LogLevel::Error).front();
    EXPECT_EQ(lines(engine::LogLevel::Info), std::vector<std::string>{"updating terrain quality"});
}

} // namespace
