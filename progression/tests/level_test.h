// What every level's own test shares: the game started in the level, with the player's fingers on
// its heads-up buttons, and the checks a win and a crash leave for the player to see. A win shows
// the finish panel (never the crash panel), holds the vehicle still, opens the next level and
// nothing else, and logs no error. A crash shows the crash panel over a hidden HUD and holds the
// vehicle still, and opens nothing; its Retry loads the same level afresh with the HUD back, and
// what a test then finds as authored is its own check.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "progression/pilot.h"
#include "progression/tests/backhoe_hands.h"
#include "progression/score.h"

namespace progression::testing {

// Where an object stands, for a failure's message.
inline std::string where(Game& g, const std::string& path) {
    const host::Vec3 p = g.at(path).transform().position();
    return path + " at " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
}

// The game started in level `n`, a scene "levelN" made of the level's own file; nothing has run
// but its onCreated.
inline void startLevel(Game& g, int n) {
    const std::string name = "level" + std::to_string(n);
    g.scene(name, name + ".yaml");
    g.start(name);
}

// The vehicle each level gives the player, level 1 first.
inline const char* levelVehicle(int n) {
    static const char* const vehicles[] = {
        "Truck",     "Car",       "Excavator", "Car",       "Excavator", "Car",       "Truck",     "Car",
        "Truck",     "Excavator", "Car",       "Truck",     "Excavator", "Car",       "Truck",     "Excavator",
        "Truck",     "Excavator", "Car",       "Excavator", "Truck",     "Excavator", "Excavator", "Car",
        "Excavator", "Excavator", "Excavator", "Car",       "Truck",     "Excavator", "Excavator", "Truck",
        "Car",       "Excavator", "Truck",     "Excavator", "Car",       "Truck",     "Excavator", "Truck",
        "Excavator",
    };
    return vehicles[n - 1];
}

// The fixture of level N's test: the game started in the level; the test driver at the wheel of the level's vehicle, and its hands on a
// backhoe's arm. Whatever the test did, no error was logged by its end.
template <int N> struct LevelTest : ::testing::Test {
    Game g;
    const std::string vehicle = levelVehicle(N);
    Pilot pilot{g, vehicle};
    BackhoeHands hands{g};

    static std::string level() { return "level" + std::to_string(N); }
    void SetUp() override { startLevel(g, N); }
    void TearDown() override { EXPECT_EQ(g.errors(), std::vector<std::string>{}); }

    // Holds the button Hud/<button> the way a finger does for `n` frames, then lets go.
    void hold(const std::string& button, int n) { hands.hold(button, n); }
    void play(int n) { hands.play(n); }
    // The rocks or boulders the level has counted.
    int delivered() { return hands.delivered(); }
    std::string where(const std::string& path) { return testing::where(g, path); }
    bool won() { return g.canvasOn("FinishPanel"); }
    // The crash panel is up (never, in a level that has none).
    bool crashed() { return has("CrashPanel") && g.canvasOn("CrashPanel"); }
    bool has(const std::string& path) { return !g.e().world().findByPath(path).unset(); }
    int32_t points() { return SumScore::Score(); }
    std::string tally() { return host::ui::labelOf(g.at("Hud/Tally/Count")).text(); }

    // What a win `frames` long leaves: the finish panel up and no crash panel, the vehicle held
    // still, the next level's key the only one written. The frames go to the test's output and
    // its record.
    void expectWon(int frames) {
        EXPECT_TRUE(won());
        EXPECT_FALSE(crashed());
        EXPECT_TRUE(g.frozen(vehicle)) << vehicle << " is held at the finish";
        EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{"level" + std::to_string(N + 1) + "=1"});
        report(frames);
    }
    // The frames a win took, in the test's output and its record.
    void report(int frames) {
        std::printf("%s won in %d frames (%.1f s)\n", level().c_str(), frames, frames / 50.0);
        ::testing::Test::RecordProperty("frames_to_win", frames);
    }
    // The finish panel's OK: back to the menu.
    void leaveThroughFinish() {
        g.tap("FinishPanel/okey");
        g.frames(1);
        EXPECT_EQ(g.e().sceneName(), "menu");
    }

    // What a crash shows while its panel is up: the panel over a hidden HUD, the vehicle held
    // still, no level opened. A test stops on it with ASSERT_NO_FATAL_FAILURE.
    void expectCrashed(const std::string& why = {}) {
        ASSERT_TRUE(crashed()) << why;
        EXPECT_FALSE(g.canvasOn("Hud"));
        EXPECT_TRUE(g.frozen(vehicle)) << vehicle << " is held where it crashed";
        EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{});
    }
    // The crash panel's Retry, and `settle` frames: the same level loaded again, the crash panel
    // gone and the HUD back.
    void retryFromCrash(int settle = 2) {
        g.tap("CrashPanel/yes");
        g.frames(settle);
        EXPECT_EQ(g.e().sceneName(), level());
        EXPECT_FALSE(crashed());
        EXPECT_TRUE(g.canvasOn("Hud"));
    }
    // Both, for a test that looks at nothing more while the crash panel is up.
    void crashThenRetry(const std::string& why = {}, int settle = 2) {
        ASSERT_NO_FATAL_FAILURE(expectCrashed(why));
        retryFromCrash(settle);
    }
    // How an attempt that won nothing ends: no level opened.
    void expectNothingOpened() { EXPECT_EQ(g.unlockKeys(), std::vector<std::string>{}); }
};

} // namespace progression::testing
