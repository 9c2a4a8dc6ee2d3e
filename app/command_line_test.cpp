/*
 * Checks the parser through its public function alone: a full line of options, an empty one, and a
 * table of bad ones with their exact messages. No window or engine is started.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

TEST(CommandLine, ReadsEveryOptionOfTheContract) {
    // The values differ from the defaults, so a field the parser failed to fill would show up.
    auto r = app::parseCommandLine({"--scene", "garage", "--headless", "--frames", "600", "--dt", "0.02", "--input",
                                    "run.input", "--record", "out.input", "--data-dir", "/tmp/d", "--screenshot",
                                    "shot.png", "--quality", "5", "--size", "800x600"});
    // Asserted first because the parser stops at an error, which would leave later fields at their
    // defaults and bury the cause under other failures.
    ASSERT_EQ(r.error, "");
    const app::CommandLine& c = r.line;
    EXPECT_EQ(c.scene, "garage");
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.frames, 600);
    EXPECT_FLOAT_EQ(c.dt, 0.02f);
    EXPECT_EQ(c.inputFile, "run.input");
    EXPECT_EQ(c.recordFile, "out.input");
    EXPECT_EQ(c.dataDir, "/tmp/d");
    EXPECT_EQ(c.screenshot, "shot.png");
    EXPECT_EQ(c.quality, 5);
    EXPECT_EQ(c.width, 800);
    EXPECT_EQ(c.height, 600);
}

TEST(CommandLine, StartsInTheMenuWithSixtyFramesASecond) {
    auto r = app::parseCommandLine({});
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.line.scene, "menu");
    EXPECT_FLOAT_EQ(r.line.dt, 1.0f / 60);
    // No frame count is different from a count of 0, which the parser accepts as a value.
    EXPECT_FALSE(r.line.frames.has_value());
}

TEST(CommandLine, BadArgumentsAreNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Messages are compared word for word, so rewording one in the parser means changing it here.
    // "ten" fails as a number and "-3" fails the range, yet both share one message; "nan" is a
    // float that parses but is not finite.
    const Case cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames expects a whole number of frames, 0 or more; found 'ten'"},
        {{"--frames", "-3"}, "--frames expects a whole number of frames, 0 or more; found '-3'"},
        {{"--dt", "0"}, "--dt expects seconds above 0 and at most 1; found '0'"},
        {{"--dt", "nan"}, "--dt expects seconds above 0 and at most 1; found 'nan'"},
        {{"--quality", "6"}, "--quality expects a level from 0 to 5; found '6'"},
        {{"--quality", "-1"}, "--quality expects a level from 0 to 5; found '-1'"},
        {{"--size", "800"}, "--size expects WIDTHxHEIGHT in pixels, e.g. 1280x720; found '800'"},
        {{"--scene", ""}, "--scene needs a scene name or file"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::parseCommandLine(c.args).error, c.error);
}

} // namespace
