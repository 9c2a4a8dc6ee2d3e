// Scene changes as the game makes them: requested from a hook, carried out after the frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/test_engine.h"
#include "engine/scene/registry.h"
#include "host/host.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_seen;

// What a run keeps: how many loads were asked for in it.
struct RunCount {
    int loadsAsked = 0;
};

// Asks for the next scene from its frame hook and keeps going; counts in a class-wide value and
// in the run's state.
class SceneChanger : public host::Component {
  public:
    static inline int loadsAsked = 0; // class-wide: lives as long as the program
    std::string next;
    void onFrame() override {
        if (next.empty()) return;
        ++loadsAsked;
        ++host::run::state<RunCount>().loadsAsked;
        host::scene::load(next);
        g_seen.push_back(object().name() + " asked for " + next);
    }
};

class Witness : public host::Component {
  public:
    void onCreated() override {
        g_seen.push_back(object().name() + ".created in " + host::scene::currentName());
    }
    void onFrame() override { g_seen.push_back(object().name() + ".frame"); }
    void onLateFrame() override { g_seen.push_back(object().name() + ".late"); }
};

// Needs one reference and copes without another.
class Lamp : public host::Component {
  public:
    host::Object bulb;
    host::Object shade;
    int32_t watts = 60;
};

struct SceneFlow : ::testing::Test {
    engine::testing::TempFolder folder{"gw-scene-flow"};
    const fs::path& assets = folder.dir();
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        g_seen.clear();
        write("config/scenes.yaml", "scenes:\n  - menu\n  - level1\n  - level2\n");
        write("scenes/menu.yaml", R"(objects:
  - name: Changer
    components:
      - type: SceneChanger
        next: level1
  - name: Bystander
    components:
      - type: Witness
)");
        write("scenes/level1.yaml", R"(objects:
  - name: Arrival
    components:
      - type: Witness
)");
        engine = std::make_unique<engine::Engine>(engine::testing::quietOptions(assets));
        engine->registry().component<SceneChanger>("SceneChanger").field("next", &SceneChanger::next);
        engine->registry().component<Witness>("Witness");
        engine->registry()
            .component<Lamp>("Lamp")
            .field("watts", &Lamp::watts)
            .field("bulb", &Lamp::bulb)
            .field("shade", &Lamp::shade)
            .optional();
    }
    void TearDown() override { engine.reset(); }
    void write(const std::string& rel, const std::string& text) { folder.write(rel, text); }
};

TEST_F(SceneFlow, ALoadAskedMidFrameLetsTheFrameFinishThenReplacesEveryObject) {
    ASSERT_TRUE(engine->loadSceneNow("menu"));
    EXPECT_EQ(engine->sceneName(), "menu");
    EXPECT_EQ(engine->sceneIndex(), 0);
    host::Object changer = host::scene::find("Changer");
    host::Object bystander = host::scene::find("Bystander");
    ASSERT_FALSE(changer.empty());
    int asked = SceneChanger::loadsAsked;
    g_seen.clear();

    engine->frame(1.0f / 60);

    // The request did not cut the frame short: the bystander's hooks after it still ran, and the
    // new scene's objects were created only after the frame.
    std::vector<std::string> expected = {"Changer asked for level1", "Bystander.frame", "Bystander.late",
                                         "Arrival.created in level1"};
    EXPECT_EQ(g_seen, expected);
    EXPECT_TRUE(changer.empty());
    EXPECT_TRUE(bystander.empty());
    EXPECT_EQ(engine->world().objectCount(), 1u);
    EXPECT_EQ(engine->sceneName(), "level1");
    EXPECT_EQ(engine->sceneIndex(), 1);
    EXPECT_EQ(SceneChanger::loadsAsked, asked + 1) << "class-wide values survive the load";
    EXPECT_EQ(host::run::state<RunCount>().loadsAsked, 1) << "so does the run's state";
}

TEST_F(SceneFlow, TheRunsStateBelongsToItsEngine) {
    ASSERT_TRUE(engine->loadSceneNow("menu"));
    engine->frame(1.0f / 60);
    engine->frame(1.0f / 60); // level1 has no changer: still one
    EXPECT_EQ(host::run::state<RunCount>().loadsAsked, 1);
    {
        // A second engine alive beside the first is a run of its own, starting from the defaults.
        engine::Engine second(engine::testing::quietOptions(assets));
        EXPECT_EQ(host::run::state<RunCount>().loadsAsked, 0);
        host::run::state<RunCount>().loadsAsked = 5;
    }
    EXPECT_EQ(host::run::state<RunCount>().loadsAsked, 1) << "the first engine's value is its own";
    {
        // While the newer engine is alive, the older one's loads and frames still reach the older.
        engine::Engine second(engine::testing::quietOptions(assets));
        g_seen.clear();
        ASSERT_TRUE(engine->loadSceneNow("level1"));
        engine->frame(1.0f / 60);
        EXPECT_EQ(g_seen, (std::vector<std::string>{"Arrival.created in level1", "Arrival.frame", "Arrival.late"}));
    }
    engine.reset();
    // Without an engine nothing is kept: a write is lost and a read answers the default.
    host::run::state<RunCount>().loadsAsked = 9;
    EXPECT_EQ(host::run::state<RunCount>().loadsAsked, 0);
}

TEST_F(SceneFlow, UnknownScenesAreOneErrorAndTheCurrentSceneStays) {
    ASSERT_TRUE(engine->loadSceneNow("level1"));
    engine->log().clear();
    EXPECT_FALSE(host::scene::load("level99"));
    EXPECT_FALSE(host::scene::load(7));
    EXPECT_FALSE(host::scene::load("level2")); // in the list, but no file yet
    engine->frame(1.0f / 60);
    EXPECT_EQ(engine->sceneName(), "level1");
    EXPECT_FALSE(host::scene::find("Arrival").empty());
    EXPECT_EQ(engine->log().count(engine::LogLevel::Error), 3)
        << ::testing::PrintToString(engine->log().texts());
}

TEST_F(SceneFlow, LoadByPositionFollowsTheSceneList) {
    ASSERT_TRUE(engine->loadSceneNow("level1"));
    EXPECT_TRUE(host::scene::load(host::scene::currentIndex() - 1));
    engine->frame(1.0f / 60);
    EXPECT_EQ(engine->sceneName(), "menu");
    EXPECT_EQ(host::scene::count(), 3);
}

TEST_F(SceneFlow, TheRegistrationSaysWhichRequiredReferenceIsEmpty) {
    ASSERT_TRUE(engine->loadSceneNow("level1"));
    host::Object holder = host::scene::create("Holder");
    Lamp* lamp = holder.add<Lamp>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(host::registeredName(*lamp), "Lamp");
    EXPECT_EQ(host::unsetReference(*lamp), "bulb") << "never set";
    lamp->bulb = host::scene::create("Bulb");
    EXPECT_EQ(host::unsetReference(*lamp), "") << "the optional shade may stay empty";
    host::scene::destroy(lamp->bulb);
    engine->frame(1.0f / 60);
    EXPECT_EQ(host::unsetReference(*lamp), "bulb") << "what it named is gone";
}

} // namespace
