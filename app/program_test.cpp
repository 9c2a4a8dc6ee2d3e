// The groundwork program as other tools use it: its exit codes and console lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test works in a folder named after its process and itself, such as
// gw-program-4321-AnUnknownStartSceneIsOneErrorLine, so tests run in parallel share no files or
// store.
struct Program : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("gw-program-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers come round again, so a folder left by a killed run could hold an old
        // progress.db that the exists checks would take for a new one.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Arguments are ours and contain no quotes; each is quoted for the shell all the same.
    Outcome run(const std::string& args) {
        // std::system gives back only a status, so both streams go to files, which each run
        // overwrites. Standard input is empty, so nothing can wait on a terminal.
        std::string cmd = std::string("'") + GW_GROUNDWORK_EXE + "' " + args + " >'" + (dir / "out").string() +
                          "' 2>'" + (dir / "err").string() + "' </dev/null";
        int status = std::system(cmd.c_str());
        Outcome r;
        // The status is a wait status, not the exit code: on Linux an exit with 2 arrives as 512.
        // A program killed by a signal gives -1 or the shell's 128 plus the signal number, so it
        // can't pass for 0, 1 or 2.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(dir / "out");
        r.err = slurp(dir / "err");
        return r;
    }
    fs::path write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the semicolon, so the whole text is written before the
        // program opens the file.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
};

TEST_F(Program, ABadArgumentPrintsTheUsageAndExitsTwo) {
    Outcome r = run("--frames ten");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--frames expects a whole number"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: groundwork"), std::string::npos);
}

TEST_F(Program, EveryBadScriptLineIsNamedBeforeTheRunStarts) {
    fs::path script = write("bad.input", "# a comment\n0 key down Space\n3 key dwn Escape\n5 axis Horizontal\n");
    Outcome r = run("--headless --frames 10 --data-dir '" + (dir / "data").string() + "' --input '" + script.string() +
                "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("bad.input:3:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("bad.input:4:"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("bad.input:2:"), std::string::npos) << r.err;
    // main() loads the script before it builds the engine, so a refused script leaves no store
    // behind.
    EXPECT_FALSE(fs::exists(dir / "data" / "progress.db")) << "nothing ran";
}

TEST_F(Program, AHeadlessRunPlaysItsFramesAndKeepsItsStoreInTheDataFolder) {
    fs::path scene = write("empty.yaml", "objects:\n  - name: Nothing\n");
    Outcome r = run("--headless --frames 30 --data-dir '" + (dir / "data").string() + "' --scene '" + scene.string() +
                "'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "data" / "progress.db"));
}

TEST_F(Program, AnUnknownStartSceneIsOneErrorLine) {
    Outcome r = run("--headless --frames 1 --data-dir '" + (dir / "data").string() + "' --scene nowhere");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("nowhere"), std::string::npos) << r.err;
    // One newline means one message, without the usage text after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(Program, NonsenseOnTheCommandLineIsRefusedInOneLine) {
    fs::create_directories(dir / "a folder");
    write("broken.yaml", "objects:\n  - name: [Open\n");
    // A folder with a scene file's name checks that existing under that path is not enough.
    fs::create_directories(dir / "folder.yaml");
    const std::string data = " --data-dir '" + (dir / "data").string() + "'";
    struct Case {
        std::string args;
        int code;
        std::string line; // a part of the one line on standard error
    };
    const std::vector<Case> cases = {
        {"--headless --frames 1 --screenshot '" + (dir / "shot.png").string() + "'", 2,
         "--screenshot needs a drawn frame and --headless draws none"},
        {"--headless --frames 1 --input '" + (dir / "a folder").string() + "'", 2,
         "cannot open the input script (it is a folder)"},
        {"--headless --frames 1 --input '" + (dir / "missing.input").string() + "'", 2,
         "cannot open the input script (No such file"},
        {"--headless --frames 1 --scene '" + (dir / "broken.yaml").string() + "'", 1, "broken.yaml:3: not valid YAML"},
        {"--headless --frames 1 --scene '" + (dir / "folder.yaml").string() + "'", 1, "no scene file"},
        {"--headless --frames 1 --scene '" + (dir / "missing.yaml").string() + "'", 1, "no scene file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = run(c.args + data);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(dir / "shot.png"));
    }
}

TEST_F(Program, AStartSceneWithErrorsPlaysAndTheRunEndsWithOne) {
    // NoSuchPart stands on the fourth line of this text, which is the line the message must name.
    fs::path scene = write("flawed.yaml", "objects:\n  - name: Thing\n    components:\n      - type: NoSuchPart\n"
                                          "  - name: Fine\n");
    Outcome r = run("--headless --frames 5 --data-dir '" + (dir / "data").string() + "' --scene '" + scene.string() +
                    "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("flawed.yaml:4:"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir / "data" / "progress.db")) << "it played";
}

} // namespace
