// The quality levels: the project's list, the player's kept choice, the device's level, and
// which of them wins at start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/terrain/quality.h"
#include "host/terrain.h"

namespace engine::quality {
namespace {

// Gives each test its own data folder and an engine that can be restarted on it, so a test can
// check what survives from one run to the next.
struct Quality : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("gw_quality_" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left, so the first run finds no
        // kept choice.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The engine goes before its data folder is deleted, so nothing it does while closing can
        // write into a removed folder.
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    // A new engine on the same data folder, as a new run of the program.
    Engine& run(std::optional<int> commandLine = std::nullopt, std::optional<int> platform = std::nullopt) {
        // Ends the old engine before the new one is built; assigning alone would construct the
        // second while the first still lived on the same folder. References from an earlier call
        // dangle after this.
        engine.reset();
        EngineOptions o;
        o.dataDir = dir;
        o.deviceQuality = platform;
        o.echoLog = false;
        o.keepLog = true;
        if (commandLine) {
            o.quality = *commandLine;
            // Marks the level as asked for, so that even a value equal to the default counts as a
            // choice.
            o.qualityGiven = true;  // as app/main does for --quality
        }
        engine = std::make_unique<Engine>(o);
        app::setUpEngine(*engine);
        return *engine;
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next run reads it.
    void writeSettings(const std::string& text) { std::ofstream(dir / "settings.yaml") << text; }
};

TEST_F(Quality, TheProjectListsSixNamedLevels) {
    run();
    ASSERT_EQ(host::quality::count(), 6);
    EXPECT_EQ(host::quality::name(0), "Lowest");
    EXPECT_EQ(host::quality::name(5), "Ultra");
    EXPECT_EQ(host::quality::name(6), "");
    EXPECT_TRUE(engine->log().texts(LogLevel::Error).empty());
}

TEST_F(Quality, ABrokenListFallsBackToTheBuiltInSixWithAnError) {
    // The second entry is a list rather than text, which makes the whole list unusable, including
    // the valid "Low".
    std::ofstream(dir / "quality.yaml") << "levels: [Low, [nested]]\n";
    std::vector<std::string> errors;
    const auto names = loadLevels(dir / "quality.yaml", errors);
    EXPECT_EQ(names.size(), 6u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("quality.yaml:1: a level name must be plain text"), std::string::npos)
        << errors[0];
}

TEST_F(Quality, AChoiceIsKeptForTheNextRunAndLeavesTheProgressAlone) {
    run();
    host::store::write("level2", 1);
    host::quality::choose(2);
    EXPECT_EQ(host::app::qualityLevel(), 2);
    // The new engine has no command-line level, so the 2 can only come from the settings file.
    EXPECT_EQ(run().qualityLevel(), 2);
    EXPECT_EQ(host::store::read("level2"), 1);
    host::store::deleteAll();
    EXPECT_EQ(run().qualityLevel(), 2) << "a reset of progress keeps the settings";
}

TEST_F(Quality, TheCommandLineWinsForItsRunOnly) {
    run();
    host::quality::choose(1);
    EXPECT_EQ(run(5).qualityLevel(), 5);
    // The run at 5 must not have been written to the file, or this would no longer be 1.
    EXPECT_EQ(run().qualityLevel(), 1);
    // The default level given on the command line still wins over the kept choice.
    EXPECT_EQ(run(EngineOptions{}.quality).qualityLevel(), EngineOptions{}.quality);
    EXPECT_EQ(run().qualityLevel(), 1);
}

TEST_F(Quality, ALevelOutsideTheListIsRefusedAndNothingIsWritten) {
    run();
    host::quality::choose(4);
    // 6 is one past the last index and -1 is just below the first, so both ends of the range are
    // tested.
    for (int bad : {6, -1}) {
        host::quality::choose(bad);
        EXPECT_EQ(host::app::qualityLevel(), 4);
    }
    const auto errors = engine->log().texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "quality level 6 is not in the list (0 to 5); the level stays 4");
    EXPECT_EQ(run().qualityLevel(), 4);
}

TEST_F(Quality, WithoutAChoiceTheDeviceDecidesAndABrokenFileIsReported) {
    // Worked out on the machine running the test, because the expected level differs between
    // machines.
    const int device = levelForThisDevice(6);
    EXPECT_EQ(run().qualityLevel(), device);
    writeSettings("quality: 9\n");
    EXPECT_EQ(run().qualityLevel(), device);
    // Each run has a fresh log, so the single warning belongs to the run that read the 9.
    const auto warnings = engine->log().texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("settings.yaml:1: quality must be a level from 0 to 5; found '9'"),
              std::string::npos)
        << warnings[0];
    // The unclosed bracket makes the YAML itself unreadable, unlike the 9, which parses but is out
    // of range.
    writeSettings("quality: [1\n");
    EXPECT_EQ(run().qualityLevel(), device);
    EXPECT_EQ(engine->log().texts(LogLevel::Warning).size(), 1u);
}

TEST_F(Quality, APlatformsJudgementOfTheDeviceStartsAFirstRunAndThePlayersChoiceWins) {
    EXPECT_EQ(run(std::nullopt, 1).qualityLevel(), 1) << "a phone's browser starts low";
    EXPECT_EQ(run(std::nullopt, 40).qualityLevel(), 5) << "capped by the list";
    host::quality::choose(4);
    EXPECT_EQ(run(std::nullopt, 1).qualityLevel(), 4);
    // With all three sources present, the command line's 2 beats both the kept 4 and the
    // platform's 1.
    EXPECT_EQ(run(2, 1).qualityLevel(), 2);
}

// Both figures count: four threads get level 2 with 3 GB but 3 with 4 GB, and sixteen threads with
// 8 GB stay at 4 while twelve with 16 GB reach 5. Zeros, as when the thread count cannot be found,
// still give level 1.
TEST_F(Quality, DevicesGetALevelByTheirThreadsAndMemory) {
    const unsigned long long gb = 1024ull * 1024ull * 1024ull;
    struct Case {
        unsigned threads;
        unsigned long long memory;
        int level;
    } cases[] = {{1, 1 * gb, 1}, {2, 2 * gb, 2},  {4, 3 * gb, 2},   {4, 4 * gb, 3},
                 {8, 8 * gb, 4}, {16, 8 * gb, 4}, {12, 16 * gb, 5}, {0, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(levelForDevice(c.threads, c.memory, 6), c.level) << c.threads << " threads";
    // Three levels end at index 2, so even a strong machine gets 2.
    EXPECT_EQ(levelForDevice(16, 64 * gb, 3), 2) << "a shorter list caps the level";
}

} // namespace
} // namespace engine::quality
