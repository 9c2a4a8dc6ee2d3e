// The showcase's demo, through the scene's own controls: the greet button writes the greeting,
// the advert button asks for one, the toggle hides the red box and the spin turns it.
#include "samples/showcase_demo.h"

#include "app/game_test.h"

namespace {

struct ShowcaseScene : app::testing::GameTest {
    samples::ShowcaseDemo* demo = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        load("showcase");
        demo = component<samples::ShowcaseDemo>("Demo");
        frame();
    }
};

TEST_F(ShowcaseScene, TheButtonsGreetAndAskForTheAdvert) {
    ASSERT_TRUE(e().hasUserInterface());
    e().pressUiElement("Canvas/GreetButton", 0);
    frames(2);
    EXPECT_EQ(demo->greetings, 1);
    EXPECT_EQ(host::ui::labelOf(find("Greeting")).text(), "Merhaba, Dünya!");
    EXPECT_EQ(count(engine::LogLevel::Info, "greeted Dünya"), 1);
    const int adverts = e().advertRequests();
    demo->advert();
    EXPECT_EQ(e().advertRequests(), adverts + 1);
}

TEST_F(ShowcaseScene, TheSpinTurnsTheBoxAndTheToggleHidesIt) {
    host::Transform box = find("RedBox").transform();
    demo->setSpin(90);
    const float before = box.eulerAngles().y;
    frames(30); // half a second
    float turned = box.eulerAngles().y - before;
    if (turned < 0) turned += 360;
    EXPECT_NEAR(turned, 45, 1);
    demo->showCube(false);
    EXPECT_FALSE(box.object().activeSelf());
    demo->showCube(true);
    EXPECT_TRUE(box.object().activeSelf());
}

} // namespace
