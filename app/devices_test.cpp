// The window's devices on SDL's offscreen driver: events pushed into SDL's queue come out as the
// input model's, with y pointing up and fingers numbered from 1.
#include <SDL2/SDL.h>

#include "app/devices.h"
#include "app/game_test.h"

namespace {

// Joins a started game to a real window and its devices for each test. Members are destroyed in
// reverse order, so the window, declared first, goes last.
struct DevicesTest : ::testing::Test {
    std::unique_ptr<engine::render::Window> window;
    app::testing::Game game;
    std::unique_ptr<app::Devices> devices;

    void SetUp() override {
        engine::render::WindowOptions o;
        o.width = 400;
        o.height = 300;
        o.allowOffscreen = true;
        engine::render::WindowError e;
        std::string msg;
        window = engine::render::Window::open(o, e, msg);
        // A machine that cannot open even an offscreen window skips the tests instead of failing
        // them.
        if (!window) GTEST_SKIP() << msg;
        devices = std::make_unique<app::Devices>(game.start(), *window);
        // Called by hand because the next line throws away SDL's own events, and the input model
        // still needs the screen size.
        devices->resized();
        // Clears out what opening the window queued, so a test sees only the events it pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The devices refer to the engine, so they go before the game is stopped.
        devices.reset();
        game.stop();
    }
    // Queues events, lets the devices take them and plays one frame.
    bool play(std::initializer_list<SDL_Event> events) {
        // Copied one by one because the list's elements are const and SDL_PushEvent takes a
        // pointer to a mutable event.
        for (SDL_Event e : events)
            SDL_PushEvent(&e);
        // Polling comes before the frame so that the frame sees the new input. The frame runs even
        // after a quit event, and the poll's answer is returned.
        bool open = devices->poll();
        game.e().frame(1.0f / 60);
        return open;
    }
    // Zeroing the event leaves repeat at 0, so it counts as a fresh press.
    static SDL_Event key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        return e;
    }
    // For button events only, as it fills the button member. The zeroed which differs from
    // SDL_TOUCH_MOUSEID, so handle does not drop it as touch.
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // x and y are fractions of the window measured from the top left, as SDL gives them.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
};

TEST_F(DevicesTest, KeysDriveTheAxesAndEscape) {
    engine::Input& in = game.e().input();
    play({key(SDL_KEYDOWN, SDLK_RIGHT), key(SDL_KEYDOWN, SDLK_w), key(SDL_KEYDOWN, SDLK_ESCAPE)});
    EXPECT_FLOAT_EQ(in.axisRaw("Horizontal"), 1);
    EXPECT_FLOAT_EQ(in.axisRaw("Vertical"), 1);
    EXPECT_TRUE(in.keyDown(host::Key::Escape));
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_ESCAPE);
    repeat.key.repeat = 1;
    // Escape is never released here, so it must still be held after this frame while no longer
    // newly pressed.
    play({key(SDL_KEYUP, SDLK_RIGHT), repeat});
    EXPECT_FLOAT_EQ(in.axisRaw("Horizontal"), 0);
    EXPECT_FALSE(in.keyDown(host::Key::Escape)); // a repeat is not a new press
    EXPECT_TRUE(in.key(host::Key::Escape));
}

TEST_F(DevicesTest, TheMouseIsPointerZeroWithYUp) {
    engine::Input& in = game.e().input();
    play({mouse(SDL_MOUSEBUTTONDOWN, 100, 50)});
    ASSERT_EQ(in.pointers().size(), 1u);
    EXPECT_EQ(in.pointers()[0].id, 0);
    EXPECT_EQ(in.pointers()[0].position, (host::Vec2{100, 250})); // 300 high: 50 from the top
    EXPECT_TRUE(in.mouseButtonDown(0));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    // The zeroed direction means normal scrolling, so the 2 keeps its sign.
    play({wheel, mouse(SDL_MOUSEBUTTONUP, 120, 50)});
    EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 2);
    EXPECT_TRUE(in.mouseButtonUp(0));
}

TEST_F(DevicesTest, FingersGetSmallIdsThatAreReusedOnceFree) {
    engine::Input& in = game.e().input();
    // In the 400x300 window the first finger lands at 0.25 * 400 = 100 and (1 - 0.5) * 300 = 150,
    // the second at 300 and 225. SDL's ids are out of order on purpose: the game's ids follow the
    // order of touching.
    play({finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 77, 0.75f, 0.25f)});
    ASSERT_EQ(in.pointers().size(), 2u);
    EXPECT_EQ(in.pointers()[0].id, 1);
    EXPECT_EQ(in.pointers()[0].position, (host::Vec2{100, 150}));
    EXPECT_EQ(in.pointers()[1].id, 2);
    EXPECT_EQ(in.pointers()[1].position, (host::Vec2{300, 225}));
    play({finger(SDL_FINGERUP, 9001, 0.25f, 0.5f)});
    // Finger 555 takes the 1 that 9001 gave up, while 77 keeps its 2 and moves to 0.8 * 400 = 320.
    play({finger(SDL_FINGERDOWN, 555, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 77, 0.8f, 0.25f)});
    const engine::Pointer* reused = in.pointer(1);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused->position, (host::Vec2{200, 150}));
    ASSERT_NE(in.pointer(2), nullptr);
    EXPECT_EQ(in.pointer(2)->position, (host::Vec2{320, 225}));
    // A finger SDL never reported down is ignored.
    play({finger(SDL_FINGERMOTION, 4242, 0.1f, 0.1f)});
    EXPECT_EQ(in.pointers().size(), 2u);
}

TEST_F(DevicesTest, ClosingTheWindowEndsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // An empty queue must keep the loop going; otherwise the quit check below would prove nothing.
    EXPECT_TRUE(play({}));
    EXPECT_FALSE(play({quit}));
}

} // namespace
