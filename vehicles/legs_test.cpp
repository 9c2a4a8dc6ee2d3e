// The outrigger legs on a headless engine at 60 frames per second.
#include "vehicles/legs.h"

#include "app/game_test.h"

namespace vehicles {
namespace {

using namespace app::testing;

struct LegsTest : GameTest {
    host::Object legs;
    ayaklar* a = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        legs = make("legs");
        legs.transform().setPosition({1, 3, 2});
        a = make("controls").add<ayaklar>();
        a->wall = legs;
    }
    float y() { return legs.transform().position().y; }
};

TEST_F(LegsTest, StayPutUntilThePress) {
    frames(120);
    EXPECT_EQ(legs.transform().position(), host::Vec3(1, 3, 2));
}

TEST_F(LegsTest, SinkFasterForTwoAndAHalfSecondsThenAtTheFullRate) {
    a->asain();
    // The drop of frame k after the press is 0.4 × (k / 60) / 2.5: a fifth of a metre at 1.25 s.
    frames(74);
    float before = y();
    frames(1);
    EXPECT_NEAR(before - y(), 0.2f, 1e-4f);
    EXPECT_NEAR(a->currentlerpTime, 1.25f, 1e-4f);

    // A second press changes nothing.
    a->asain();
    before = y();
    frames(1);
    EXPECT_NEAR(before - y(), 0.4f * (76.0f / 60) / 2.5f, 1e-4f);

    // From 2.5 s on: 0.4 per frame, and the count goes on growing.
    frames(100);
    before = y();
    frames(1);
    EXPECT_NEAR(before - y(), 0.4f, 1e-5f);
    EXPECT_NEAR(a->currentlerpTime, 177.0f / 60, 1e-3f);
    EXPECT_EQ(legs.transform().position().x, 1);
    EXPECT_EQ(legs.transform().position().z, 2);
}

TEST_F(LegsTest, AFrameOfNoTimeStillDropsByTheShareCountedSoFar) {
    a->asain();
    frames(75);
    const float before = y();
    e().frame(0);
    EXPECT_NEAR(before - y(), 0.2f, 1e-4f);
}

TEST_F(LegsTest, TheClickButtonOnlyGreets) {
    a->Button_Click();
    frames(10);
    EXPECT_EQ(e().log().texts(engine::LogLevel::Info), std::vector<std::string>{"Hello, World!"});
    EXPECT_EQ(y(), 3);
}

} // namespace
} // namespace vehicles
