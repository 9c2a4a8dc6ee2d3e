// tools/make_big_scene.py writes the large scenes the loading and scaling figures are measured
// on; they measure nothing if the scene it writes does not load cleanly with the real component
// types.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/game_test.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/templates.h"

namespace {

namespace fs = std::filesystem;

TEST(BigSceneTool, WritesAScenePassingTheValidatorThatPlays) {
    const fs::path file = fs::temp_directory_path() / ("gw-big-scene-" + std::to_string(::getpid()) + ".yaml");
    const std::string cmd = "python3 '" GW_SOURCE_DIR "/tools/make_big_scene.py' 600 > '" + file.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    app::testing::Game game;
    engine::Engine& engine = game.start();

    // As --validate checks a file: built without running component code, every reference set.
    engine::World scratch(engine.log());
    engine::LoadOptions strict;
    strict.runCreated = false;
    strict.requireReferences = true;
    engine::LoadResult checked = engine::loadScene(scratch, engine.templates(), file, strict);
    EXPECT_TRUE(checked.ok()) << checked.diagnostics.front().text();
    EXPECT_EQ(scratch.objectCount(), 600u);

    // And played: the boxes fall onto the ground and come to rest on it.
    ASSERT_TRUE(engine.loadSceneNow(file.string()));
    EXPECT_EQ(engine.sceneErrors().size(), 0u);
    engine.run(120, 1.0f / 60);
    host::Id box = engine.world().findByPath("Group0/Box0");
    ASSERT_FALSE(box.unset());
    EXPECT_LT(engine.world().worldPosition(box).y, 2.0f) << "it fell";
    EXPECT_GT(engine.world().worldPosition(box).y, 0.0f) << "onto the ground";
    fs::remove(file);
}

} // namespace
