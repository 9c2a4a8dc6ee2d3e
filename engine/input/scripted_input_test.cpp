/*
 * Checks the script text format in both directions: lines parsed into events and UI actions, and
 * events recorded into lines that must parse back to the same thing. The parser tests compare
 * whole event lists and exact error strings, and one test feeds a parsed script to an Input frame
 * by frame. The recorder tests close the loop through a string stream, comparing the outcome
 * either event by event or as a text snapshot of the Input after each frame. Wherever an Input is
 * driven, the events of a frame are pushed just before the beginFrame() that applies them, so
 * frame numbers in the script and in the Input stay aligned.
 */
#include "engine/input/scripted_input.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

namespace engine {

// GoogleTest finds this through argument-dependent lookup, so it has to stand in namespace engine
// beside UiAction; inside the unnamed namespace below it would not be found. The frame count is
// printed for taps too, so a tap with a stray count shows up in a failure message.
void PrintTo(const UiAction& a, std::ostream* out) {
    *out << (a.kind == UiAction::Kind::Tap ? "tap '" : "hold '") << a.path << "' " << a.frames;
}

namespace {

using host::Key;
using E = InputEvent;

// The live run and the replay step by this same amount, which matters because axis() changes
// gradually with time: a different step would give different values for the same events.
constexpr float kDt = 1.0f / 60.0f;

// Copies the span into a vector, because std::span has no operator== and the tests compare whole
// lists at once.
std::vector<InputEvent> at(const InputScript& s, int frame) {
    auto span = s.eventsAt(frame);
    return {span.begin(), span.end()};
}

std::vector<UiAction> uiAt(const InputScript& s, int frame) {
    auto span = s.uiActionsAt(frame);
    return {span.begin(), span.end()};
}

TEST(inputScript, GoodScriptGivesEachFrameItsEventsInLineOrder) {
    // The layout is uneven on purpose: a comment line, a blank line, leading spaces, a trailing
    // comment, a tab as separator, repeated spaces inside an axis name, one CRLF line ending, and
    // frames out of order.
    const char* text = "# drive right, look around, then press the menu button\n"
                       "\n"
                       "0 key down Right\n"
                       "   0 axis Vertical -0.5   # half brake\n"
                       "10 axis Mouse ScrollWheel 1\n"
                       "11 axis Mouse   ScrollWheel 0\n"
                       "5 button down Fire3\n"
                       "5\tpointer down 100.5 200\n"
                       "5 pointer move 120 210 2\n"
                       "0 key up Right\n"
                       "7 mouse down 1\n"
                       "7 screen 960 540\n"
                       "30 tap Canvas/Level Panel/level2\n"
                       "30 hold Canvas/Pedals/gaz 45\r\n"
                       "40 pointer up 0 0 0\n";
    InputScriptResult r = parseInputScript(text, "drive.input");
    // The streamed part is evaluated only when the assertion fails, and then errors has at least
    // one entry, so front() is valid.
    ASSERT_TRUE(r.ok()) << r.errors.front();
    const InputScript& s = r.script;

    // The key up stands after lines of frames 10, 11 and 5 in the text, yet belongs to frame 0 and
    // comes last there: events are grouped by frame, and line order counts only within a frame.
    EXPECT_EQ(at(s, 0),
              (std::vector{E::keyDown(Key::Right), E::axisHold("Vertical", -0.5f), E::keyUp(Key::Right)}));
    // The pointer down line gives no id and so becomes pointer 0, while the move names finger 2.
    EXPECT_EQ(at(s, 5), (std::vector{E::buttonDown("Fire3"), E::pointerDown(0, {100.5f, 200}),
                                     E::pointerMove(2, {120, 210})}));
    EXPECT_EQ(at(s, 7), (std::vector{E::mouseDown(1), E::screenSize(960, 540)}));
    EXPECT_EQ(at(s, 10), (std::vector{E::axisHold("Mouse ScrollWheel", 1)}));
    // The script has three spaces between the two words; the parsed name has one, so it equals the
    // name used at frame 10.
    EXPECT_EQ(at(s, 11), (std::vector{E::axisHold("Mouse ScrollWheel", 0)}));
    EXPECT_EQ(at(s, 40), (std::vector{E::pointerUp(0, {0, 0})}));
    EXPECT_TRUE(at(s, 1).empty());
    // Frame 0 has events but no UI action: the two kinds are kept apart and asked for separately.
    EXPECT_TRUE(uiAt(s, 0).empty());
    // A path may contain spaces, as in "Level Panel". For a hold the last word is the frame count
    // and the rest is the path, and the carriage return after 45 is part of neither.
    EXPECT_EQ(uiAt(s, 30), (std::vector<UiAction>{{UiAction::Kind::Tap, "Canvas/Level Panel/level2", 0},
                                                  {UiAction::Kind::Hold, "Canvas/Pedals/gaz", 45}}));
    EXPECT_EQ(s.lastFrame(), 40);
}

TEST(inputScript, EveryBadLineIsReportedWithWhatWasExpectedAndFound) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Each entry pairs one bad line with its message, less the source and line prefix. Edge cases
    // among them: a frame number too large for a 32-bit int, nan refused as an axis value, a tap
    // followed only by a comment counting as having no path, and 'Mouse  Z' quoted with both of
    // its spaces, although good names have their spacing normalised.
    const std::vector<Case> cases{
        {"x key down A", "expected a frame number (0 or more) at the start of the line, found 'x'"},
        {"-3 key down A", "expected a frame number (0 or more) at the start of the line, found '-3'"},
        {"99999999999 key down A",
         "expected a frame number (0 or more) at the start of the line, found '99999999999'"},
        {"4", "expected an event (key, axis, button, pointer, mouse, screen, tap or hold) after the frame "
              "number, found the end of the line"},
        {"4 press A", "expected an event (key, axis, button, pointer, mouse, screen, tap or hold) after the "
                      "frame number, found 'press'"},
        {"7 key dwn Escape", "expected 'down' or 'up' after 'key', found 'dwn'"},
        {"7 key", "expected 'down' or 'up' after 'key', found the end of the line"},
        {"7 key down", "expected a key name (such as Escape, Space, Return, Left, A, Num1, F1, LeftShift) "
                       "after 'key down', found the end of the line"},
        {"7 key up esc", "expected a key name (such as Escape, Space, Return, Left, A, Num1, F1, LeftShift) "
                         "after 'key up', found 'esc'"},
        {"7 key down A  now please", "expected the end of the line after 'key down A', found 'now please'"},
        {"2 button press Fire1", "expected 'down' or 'up' after 'button', found 'press'"},
        {"2 button down Fire4",
         "expected a button name (Fire1, Fire2, Fire3 or Jump) after 'button down', found 'Fire4'"},
        {"2 button up Fire1 Fire2", "expected the end of the line after 'button up Fire1', found 'Fire2'"},
        {"3 axis", "expected an axis name and a value after 'axis', found the end of the line"},
        {"3 axis Horizontal", "expected a value after 'axis Horizontal', found the end of the line"},
        {"3 axis Mouse ScrollWheel",
         "expected a value after 'axis Mouse ScrollWheel', found the end of the line"},
        {"3 axis 0.5", "expected an axis name (Horizontal, Vertical, Mouse X, Mouse Y or Mouse ScrollWheel) "
                       "after 'axis', found '0.5'"},
        {"3 axis Horizntal 1", "expected an axis name (Horizontal, Vertical, Mouse X, Mouse Y or Mouse "
                               "ScrollWheel) after 'axis', found 'Horizntal'"},
        {"3 axis Mouse  Z 1", "expected an axis name (Horizontal, Vertical, Mouse X, Mouse Y or Mouse "
                              "ScrollWheel) after 'axis', found 'Mouse  Z'"},
        {"3 axis Vertical full", "expected a number as the value of axis 'Vertical', found 'full'"},
        {"3 axis Vertical nan", "expected a number as the value of axis 'Vertical', found 'nan'"},
        {"3 axis Horizontal 1.5", "expected a value from -1 to 1 for axis 'Horizontal', found '1.5'"},
        {"5 pointer drag 1 2", "expected 'down', 'move' or 'up' after 'pointer', found 'drag'"},
        {"5 pointer down",
         "expected the x position in pixels after 'pointer down', found the end of the line"},
        {"5 pointer down left 2", "expected the x position in pixels after 'pointer down', found 'left'"},
        {"5 pointer move 10",
         "expected the y position in pixels after 'pointer move 10', found the end of the line"},
        {"5 pointer up 10 20 -1", "expected a pointer id (0 for the mouse, 1 or more for a finger) after "
                                  "'pointer up 10 20', found '-1'"},
        {"5 pointer up 10 20 1 2", "expected the end of the line after 'pointer up 10 20 1', found '2'"},
        {"6 mouse down 8", "expected a mouse button from 0 to 7 after 'mouse down', found '8'"},
        {"6 mouse click 1", "expected 'down' or 'up' after 'mouse', found 'click'"},
        {"8 screen 0 720", "expected the screen width in pixels (1 or more) after 'screen', found '0'"},
        {"8 screen 1280",
         "expected the screen height in pixels (1 or more) after 'screen 1280', found the end of the line"},
        {"9 tap", "expected an object path after 'tap', found the end of the line"},
        {"9 tap   # nothing but a comment", "expected an object path after 'tap', found the end of the line"},
        {"9 hold", "expected an object path and a number of frames after 'hold', found the end of the line"},
        {"9 hold Canvas/gaz",
         "expected a number of frames after 'hold Canvas/gaz', found the end of the line"},
        {"9 hold Canvas/big button 0",
         "expected a number of frames (1 or more) at the end of 'hold Canvas/big button', found '0'"},
        {"9 hold Canvas/gaz long",
         "expected a number of frames (1 or more) at the end of 'hold Canvas/gaz', found 'long'"},
    };

    // Each bad line sits between good ones, so the line numbers and the good lines are checked too.
    std::string text;
    std::vector<std::string> expected;
    int line = 0;
    for (const Case& c : cases) {
        text += "0 key down Space\n";
        text += std::string(c.line) + "\n";
        line += 2;
        expected.push_back("scene.input:" + std::to_string(line) + ": " + c.error);
    }
    InputScriptResult r = parseInputScript(text, "scene.input");
    // This has to be an ASSERT: the loop below indexes r.errors by case and would run past its end
    // if messages were missing.
    ASSERT_EQ(r.errors.size(), expected.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(r.errors[i], expected[i]) << "line: " << cases[i].line;
    // Each good line adds one event to frame 0, so the count equals the number of cases only if no
    // bad line swallowed its neighbour.
    EXPECT_EQ(r.script.eventsAt(0).size(), cases.size()) << "good lines are kept";
}

TEST(inputScript, DrivesAnInputFrameByFrame) {
    InputScriptResult r = parseInputScript("0 key down Right\n"
                                           "20 key up Right\n"
                                           "3 pointer down 50 60\n"
                                           "4 pointer up 50 60\n"
                                           "4 tap Canvas/okey\n",
                                           "run.input");
    ASSERT_TRUE(r.ok());
    Input in;
    std::vector<std::string> taps;
    // Runs one frame past the last event, which is at 20, so a frame after the end of the script
    // is covered as well.
    for (int f = 0; f <= 21; ++f) {
        // nextFrame() names the frame about to start and frame() the one that has started, so both
        // equal f, on either side of beginFrame().
        ASSERT_EQ(in.nextFrame(), f);
        r.script.deliver(in.nextFrame(), in);
        for (const UiAction& a : r.script.uiActionsAt(f))
            taps.push_back(std::to_string(f) + " " + a.path);
        in.beginFrame(kDt);
        ASSERT_EQ(in.frame(), f);
        // The script only moves pointer 0 here, and pressing it must also count as the Fire1
        // button.
        if (f == 3) {
            EXPECT_TRUE(in.buttonDown("Fire1"));
        }
        // Likewise, lifting pointer 0 is seen as mouse button 0 going up.
        if (f == 4) {
            EXPECT_TRUE(in.mouseButtonUp(0));
        }
        // Right was held for frames 0 to 19. In the frame of its release the raw axis is 0 at
        // once, while the smoothed one has only begun to fall and is still above 0.9.
        if (f == 20) {
            EXPECT_EQ(in.axisRaw("Horizontal"), 0.0f);
            EXPECT_GT(in.axis("Horizontal"), 0.9f);
            EXPECT_TRUE(in.keyUp(Key::Right));
        }
    }
    // The position stays where the pointer was lifted, 16 frames after the last pointer event and
    // more.
    EXPECT_EQ(in.pointerPosition(), host::Vec2(50, 60));
    EXPECT_EQ(taps, std::vector<std::string>{"4 Canvas/okey"});
}

TEST(inputScript, LoadsAFileAndNamesAFileItCannotRead) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("gw_input_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "menu.input";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is loaded.
    std::ofstream(file) << "0 key down Escape\n1 key up Esc\n";

    InputScriptResult r = loadInputScript(file);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], file.string() + ":2: expected a key name (such as Escape, Space, Return, "
                                           "Left, A, Num1, F1, LeftShift) after 'key up', found 'Esc'");
    // The good first line is kept although the second one is an error.
    EXPECT_EQ(at(r.script, 0), std::vector{E::keyDown(Key::Escape)});

    InputScriptResult missing = loadInputScript(dir / "none.input");
    // A file that cannot be opened gives a single error with the path but no line number, since no
    // line was read.
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0],
              (dir / "none.input").string() + ": cannot open the input script (No such file or directory)");
    std::filesystem::remove_all(dir);
}

// ---- recording

// Everything a game can read from the input, as text, so two runs can be compared frame by frame.
std::string snapshot(const Input& in) {
    // The stream keeps its default precision of six significant digits, so two runs count as equal
    // when their floats agree to that many digits.
    std::ostringstream s;
    s << "frame " << in.frame() << "\nkeys";
    // Starts at 1, leaving out the enumerator with value 0, and stops before Count, which is the
    // bound and not a key.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        Key key = static_cast<Key>(k);
        // Only keys with something to tell are listed, which keeps a failure readable. The three
        // flags print as digits: 110 is a key that went down in this frame and is held, 001 one
        // that was just released.
        if (in.key(key) || in.keyDown(key) || in.keyUp(key))
            s << ' ' << host::keyName(key) << in.key(key) << in.keyDown(key) << in.keyUp(key);
    }
    s << "\nbuttons";
    for (std::string_view b : Input::buttonNames())
        s << ' ' << in.button(b) << in.buttonDown(b) << in.buttonUp(b);
    s << "\naxes";
    for (std::string_view a : Input::axisNames())
        s << ' ' << in.axis(a) << '/' << in.axisRaw(a);
    s << "\nmouse";
    for (int m = 0; m < Input::kMouseButtons; ++m)
        s << ' ' << in.mouseButton(m) << in.mouseButtonDown(m) << in.mouseButtonUp(m);
    s << "\npointers";
    for (const Pointer& p : in.pointers())
        s << ' ' << p.id << '@' << p.position.x << ',' << p.position.y << '+' << p.delta.x << ',' << p.delta.y
          << p.pressed << p.wentDown << p.wentUp;
    s << "\nprimary " << in.pointerPosition().x << ',' << in.pointerPosition().y << " screen "
      << in.screenWidth() << 'x' << in.screenHeight() << '\n';
    return s.str();
}

// A run of device events, frame by frame, with every kind the recorder has to carry.
std::vector<std::vector<InputEvent>> deviceRun(int stick, int pedals) {
    // Frames without an entry stay empty but are still run, so smoothed axes keep moving through
    // them and the recording has gaps in its frame numbers.
    std::vector<std::vector<InputEvent>> run(40);
    run[0] = {E::screenSize(1920, 1080), E::pointerMove(0, {300, 200})};
    run[1] = {E::keyDown(Key::Up), E::axisHold("Horizontal", 0.9f, stick)};
    // Two sources now hold Horizontal at different values, and two wheel turns fall into one
    // frame, 1 + 0.5 = 1.5; the recording has one value per axis and frame to stand for them.
    run[2] = {E::axisHold("Horizontal", -0.3f, pedals), E::wheel(1), E::wheel(0.5f)};
    run[3] = {E::wheel(-2), E::axisHold("Horizontal", 0.2f, stick)};
    run[5] = {E::mouseDown(0), E::pointerMove(0, {310, 190}), E::mouseDown(2)};
    run[6] = {E::pointerMove(0, {330, 170}), E::keyDown(Key::LeftShift)};
    run[7] = {E::mouseUp(0), E::keyUp(Key::LeftShift), E::mouseUp(2)};
    run[8] = {E::pointerDown(1, {100, 100}), E::pointerDown(2, {900, 100})};
    // One source lets go of Horizontal while the other still holds it at 0.2, so the axis must not
    // be recorded as released.
    run[9] = {E::pointerMove(2, {880, 130}), E::axisHold("Horizontal", 0, pedals),
              E::axisHold("Mouse Y", 2, stick)};
    // Jump goes down and up within one frame, and both edges have to survive the recording.
    run[10] = {E::pointerUp(1, {101, 102}), E::buttonDown("Jump"), E::buttonUp("Jump"), E::keyUp(Key::Up)};
    run[12] = {E::pointerUp(2, {880, 131}), E::axisHold("Mouse Y", 0, stick), E::keyDown(Key::Escape),
               E::keyUp(Key::Escape)};
    run[20] = {E::wheel(3), E::axisHold("Horizontal", 0, stick)};
    // A held value and a wheel turn meet on the same axis in one frame, then the turn ends while
    // the hold is released in the next.
    run[30] = {E::axisHold("Mouse ScrollWheel", -1, stick), E::wheel(0.25f)};
    run[31] = {E::axisHold("Mouse ScrollWheel", 0, stick)};
    return run;
}

TEST(inputRecorder, ReplayOfARecordingGivesTheSameFrames) {
    std::ostringstream recording;
    std::vector<std::string> live;
    {
        Input in;
        InputRecorder recorder(recording);
        recorder.attach(in);
        // The order in which the two arguments are evaluated is unspecified, so either source may
        // get the lower id; the test compares a run only with its own replay and does not depend
        // on it.
        auto run = deviceRun(in.newAxisSource(), in.newAxisSource());
        for (auto& events : run) {
            for (auto& e : events)
                in.push(e);
            in.beginFrame(kDt);
            // Taken after beginFrame(), when the events pushed for this frame have been applied.
            live.push_back(snapshot(in));
        }
        // Axis values are written only once their frame is over. No event follows frame 31, so its
        // axes are still owed here.
        recorder.finish();
    }
    SCOPED_TRACE(recording.str());
    InputScriptResult r = parseInputScript(recording.str(), "recorded.input");
    ASSERT_TRUE(r.ok()) << r.errors.front();

    Input replay;
    // Goes by the number of live frames and not by lastFrame(), so the quiet frames after the last
    // event are compared too.
    for (std::size_t f = 0; f < live.size(); ++f) {
        r.script.deliver(static_cast<int>(f), replay);
        replay.beginFrame(kDt);
        ASSERT_EQ(snapshot(replay), live[f]) << "frame " << f;
    }
}

TEST(inputRecorder, RecordedEventsParseBackAsTheSameEvents) {
    // Fractions such as 0.1f and 0.3333333f and the wide range from 1e-3 to 1e6 check that floats
    // come back from text unchanged. The format has no field for an axis source, so the axis event
    // carries the script's own. It stands last because axes are written at the end of their frame.
    const std::vector<std::pair<int, InputEvent>> events{
        {0, E::screenSize(800, 600)},
        {0, E::keyDown(Key::F3)},
        {2, E::keyUp(Key::F3)},
        {2, E::buttonDown("Fire2")},
        {2, E::pointerDown(0, {12.25f, 700})},
        {4, E::pointerMove(3, {0.1f, -5})},
        {4, E::pointerUp(3, {1e-3f, 1e6f})},
        {4, E::mouseDown(1)},
        {9, E::mouseUp(1)},
        {9, E::buttonUp("Fire2")},
        {9, E::axisHold("Vertical", 0.3333333f, Input::kScriptAxisSource)},
    };
    std::ostringstream out;
    {
        // Not attached to an Input: the events are handed to record() directly. Leaving the scope
        // destroys the recorder, which writes the pending axis line before the text is read.
        InputRecorder recorder(out);
        for (const auto& [frame, e] : events)
            recorder.record(frame, e);
        recorder.recordUiAction(9, {UiAction::Kind::Tap, "Canvas/yes", 0});
        recorder.recordUiAction(11, {UiAction::Kind::Hold, "Canvas/Pedals/fren", 12});
    }
    InputScriptResult r = parseInputScript(out.str(), "recorded.input");
    ASSERT_TRUE(r.ok()) << r.errors.front();

    std::vector<std::pair<int, InputEvent>> parsed;
    // Visiting frames in ascending order rebuilds the list in the order it was recorded, since its
    // frame numbers never decrease.
    for (int f = 0; f <= r.script.lastFrame(); ++f)
        for (const InputEvent& e : r.script.eventsAt(f))
            parsed.emplace_back(f, e);
    EXPECT_EQ(parsed, events) << out.str();
    EXPECT_EQ(uiAt(r.script, 9), (std::vector<UiAction>{{UiAction::Kind::Tap, "Canvas/yes", 0}}));
    EXPECT_EQ(uiAt(r.script, 11), (std::vector<UiAction>{{UiAction::Kind::Hold, "Canvas/Pedals/fren", 12}}));
}

TEST(inputRecorder, WheelTurnIsHeldForOneFrameAndLetGoTheNext) {
    std::ostringstream out;
    {
        InputRecorder recorder(out);
        // The two turns of frame 3 add up to one line with the value 2. A wheel has no release
        // event of its own, so the recorder adds the 0 at frame 4, ahead of the next event at
        // frame 8; without it a replay would hold the axis at 2.
        recorder.record(3, E::wheel(1));
        recorder.record(3, E::wheel(1));
        recorder.record(8, E::keyDown(Key::Space));
    }
    EXPECT_EQ(out.str(), "3 axis Mouse ScrollWheel 2\n"
                         "4 axis Mouse ScrollWheel 0\n"
                         "8 key down Space\n");
}

TEST(inputRecorder, NamesAFileItCannotCreate) {
    std::string error;
    // The parent folder does not exist, so opening the file fails, and the reason arrives in
    // `error` next to a null pointer.
    auto recorder = InputRecorder::create("/nonexistent-dir/run.input", error);
    EXPECT_EQ(recorder, nullptr);
    EXPECT_EQ(error,
              "/nonexistent-dir/run.input: cannot create the input recording (No such file or directory)");
}

} // namespace
} // namespace engine
