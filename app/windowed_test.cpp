// The windowed program without a display, as CI runs it: it refuses in one line, or draws
// offscreen when asked for a screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;

// code and err hold only the latest run, so a test must check them before it calls run() again.
// The folder, with the program's data in it, lasts for the whole test.
struct Offscreen : ::testing::Test {
    fs::path dir;
    int code = -1;
    std::string err;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("gw-windowed-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program with no display in its environment. The arguments are the test's own.
    void run(const std::string& args) {
        // Unsetting the display variables and the SDL driver choice makes a developer's desktop
        // behave like a machine without a display; otherwise a real window could open and the
        // refusal test would fail.
        const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                                std::string(GW_GROUNDWORK_EXE) + "' --data-dir '" + (dir / "data").string() +
                                "' " + args + " >/dev/null 2>'" + (dir / "err").string() + "' </dev/null";
        int status = std::system(cmd.c_str());
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(dir / "err");
        std::stringstream s;
        s << in.rdbuf();
        err = s.str();
    }
};

TEST_F(Offscreen, WithoutAScreenshotItSaysSoInOneLineAndExitsTwo) {
    // Without --screenshot allowOffscreen is false, so opening the window fails and runWindowed()
    // returns 2 before any frame is played.
    run("--scene showcase");
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(Offscreen, AScreenshotIsDrawnAtTheSizeAsked) {
    const fs::path shot = dir / "shot.png";
    run("--scene showcase --frames 5 --size 640x360 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(code, 0) << err;
    int w = 0, h = 0, channels = 0;
    // stbi_info reads the size from the picture's header without decoding its pixels.
    ASSERT_TRUE(stbi_info(shot.string().c_str(), &w, &h, &channels)) << "not a picture";
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
}

TEST_F(Offscreen, AScreenshotThatCannotBeWrittenIsAnErrorNamingTheFile) {
    const fs::path shot = dir / "no-such-folder" / "shot.png";
    // The folder is never made, so the frame is drawn and only writing the picture fails: that
    // gives 1, where a refusal to start gives 2.
    run("--scene showcase --frames 1 --screenshot '" + shot.string() + "'");
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find(shot.string()), std::string::npos) << err;
}

TEST_F(Offscreen, ARecordedRunReplaysToTheSamePicture) {
    // Press F3, tap the greeting button and drag the slider; record it, then replay the record.
    {
        std::ofstream(dir / "play.input")
            << "0 key down F3\n1 key up F3\n2 tap Canvas/GreetButton\n"
               "5 pointer down 640 60\n6 pointer move 760 60\n7 pointer up 760 60\n";
    }
    // Both runs share these so that they play alike. Frames count from 0, so 12 of them end at
    // frame 11, four past the last scripted event at 7. Having an input script also selects the
    // fixed delta, without which the pictures could differ.
    const std::string common = "--scene showcase --frames 12 --size 640x360 ";
    run(common + "--input '" + (dir / "play.input").string() + "' --record '" + (dir / "rec.input").string() +
        "' --screenshot '" + (dir / "a.png").string() + "'");
    ASSERT_EQ(code, 0) << err;
    run(common + "--input '" + (dir / "rec.input").string() + "' --screenshot '" + (dir / "b.png").string() +
        "'");
    ASSERT_EQ(code, 0) << err;
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // The record holds the window's size, then every line of the script.
    EXPECT_EQ("0 screen 640 360\n" + bytes(dir / "play.input"), bytes(dir / "rec.input"));
    const std::string a = bytes(dir / "a.png"), b = bytes(dir / "b.png");
    // Two empty files would compare equal too, so emptiness is ruled out first.
    EXPECT_FALSE(a.empty());
    // A plain truth check keeps a failure from printing the bytes of both pictures.
    EXPECT_TRUE(a == b) << "the replay drew another picture";
}

} // namespace
