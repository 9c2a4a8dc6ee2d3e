// Level 4, the ridge road, driven through the wheel and pedal axes alone: up the road's centre
// line through three hairpins to the finish gate, which opens level 5; and off the edge in the
// first straight, which shows the crash panel, whose Retry starts the climb afresh.
#include <cmath>
#include <cstdio>

#include "host/track.h"
#include "progression/pilot.h"

namespace {

using progression::testing::Game;
using progression::testing::Leg;
using progression::testing::Pilot;

struct Level4 : ::testing::Test {
    Game g;
    void SetUp() override {
        g.scene("level4", "level4.yaml");
        g.start("level4");
    }
    host::Vec3 car() { return g.at("Car").transform().position(); }

    // The course a careful driver takes: the road's centre line every 4 m from the car to the
    // finish, at 11 m/s on the straights and 5 m/s where the road turns hard within the next 12 m.
    std::vector<Leg> centreLine(host::Vec3 finish) {
        std::vector<host::track::RoadPoint> line;
        host::track::RoadPoint p;
        EXPECT_TRUE(host::track::nearestRoadPoint(car(), p));
        for (int i = 0; i < 200 && host::distance(p.point, finish) > 4; ++i) {
            line.push_back(p);
            host::track::RoadPoint next;
            EXPECT_TRUE(host::track::nearestRoadPoint(p.point + p.forward * 4.0f, next));
            p = next;
        }
        std::vector<Leg> legs;
        for (size_t i = 0; i < line.size(); ++i) {
            const host::Vec3 a = line[i].forward, b = line[std::min(i + 3, line.size() - 1)].forward;
            const float turn = std::acos(std::clamp(a.x * b.x + a.z * b.z, -1.0f, 1.0f)) * 57.3f;
            legs.push_back({line[i].point, turn > 25 ? 5.0f : 11.0f, 2.5f});
        }
        legs.push_back({finish, 8, 2});
        return legs;
    }
};

TEST_F(Level4, IsWonByClimbingTheRidgeRoadToTheFinishGate) {
    Pilot pilot(g, "Car");
    pilot.start();
    const host::Vec3 finish = g.at("Finish").transform().position();
    const int frames = pilot.drive(centreLine(finish), 6000, [&] { return g.canvasOn("FinishPanel"); });
    ASSERT_GT(frames, 0) << "stopped at " << car().x << ", " << car().y << ", " << car().z;
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_GT(car().y, 14) << "on the summit";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level5=1"});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
    std::printf("level 4 won in %d frames after the engine's start (%.1f s)\n", frames, frames / 50.0);
}

TEST_F(Level4, RunningOffTheEdgeCrashesAndRetryStartsTheClimbAfresh) {
    const host::Vec3 placed = car();
    Pilot pilot(g, "Car");
    pilot.start();
    // Left off the road in the first straight, as a driver who steers too late would.
    const int frames = pilot.drive({{{0, 0, 10}, 8}, {{-12, 0, 22}, 8}}, 1500, [&] { return g.canvasOn("CrashPanel"); });
    ASSERT_GT(frames, 0) << "no crash at " << car().x << ", " << car().y << ", " << car().z;
    EXPECT_LT(car().y, 3.2f) << "fallen from the road (about 4.3 m up here) to the valley floor";
    EXPECT_FALSE(g.canvasOn("Hud"));
    EXPECT_TRUE(g.frozen("Car"));

    g.tap("CrashPanel/yes");
    g.frames(5);
    EXPECT_EQ(g.e().sceneName(), "level4");
    EXPECT_FALSE(g.canvasOn("CrashPanel"));
    EXPECT_TRUE(g.canvasOn("Hud"));
    EXPECT_LT(host::distance(car(), placed), 0.5f) << "back at the foot of the road";
    EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    EXPECT_EQ(g.errors(), std::vector<std::string>{});
}

} // namespace
