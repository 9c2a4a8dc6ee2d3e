/*
 * Turns a text script of frame-numbered input into events and UI actions, and writes live input
 * out in the same line format. parseInputScript cuts the text into lines and InputScriptParser
 * files each one under its frame or adds a message to the result's errors. The finished
 * InputScript is then asked frame by frame: deliver pushes device events into Input, while UI
 * actions are fetched separately. InputRecorder works the other way round as Input's observer. It
 * writes key, button, mouse, pointer and screen events at once but gathers axis values until their
 * frame is over, so finish must run to get the last ones out.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <utility>

namespace engine {
namespace {

// Used in the error for an unknown event only. The table in parseLine decides what is accepted, so
// a new event word has to be added in both places.
constexpr std::string_view kEventWords = "key, axis, button, pointer, mouse, screen, tap or hold";

// The text is a view into the line being parsed. The offset lets error messages and object paths
// be cut from the line with their original spacing.
struct Word {
    std::string_view text;
    std::size_t begin = 0; // offset in the line
};

// Splits at runs of spaces, tabs and carriage returns. Counting '\r' as a blank lets scripts with
// Windows line ends parse like others. A blank line gives an empty list.
std::vector<Word> splitWords(std::string_view line) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        // After trailing blanks the start is at the end of the line, and no empty word is added.
        if (i > start) words.push_back({line.substr(start, i - start), start});
    }
    return words;
}

// Succeeds only if the whole word is a number that fits an int: "12x", "+5" and an overflowing
// value all fail. out may have been written even then, as "12x" leaves 12 in it, so use it only
// after true.
bool parseInt(std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

bool parseFloat(std::string_view s, float& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also reads "inf" and "nan", so they are turned away here.
    return ec == std::errc{} && end == s.data() + s.size() && std::isfinite(out);
}

// Gives the shortest text that reads back as the same float, so a recorded value survives the trip
// through parseFloat.
std::string formatFloat(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

std::string inQuotes(std::string_view s) {
    return "'" + std::string(s) + "'";
}

} // namespace

// Reads one line at a time; a line is either a frame's event or one error.
struct InputScriptParser {
    // The fields are filled by position in parseInputScript, so their order matters. line and
    // words are replaced for every line and point into the script text, which must outlive the
    // parser.
    InputScriptResult& result;
    std::string_view source;
    std::string_view line;
    std::vector<Word> words;
    int lineNumber = 0;

    // Builds one message such as "run.txt:3: expected a value after 'axis Mouse X', found the end
    // of the line". Each reader returns right after calling it, which keeps it to one error per
    // line.
    void fail(std::string_view expected, std::string_view found) {
        std::string text(source);
        text += ':' + std::to_string(lineNumber) + ": expected ";
        text += expected;
        text += ", found ";
        text += found;
        result.errors.push_back(std::move(text));
    }

    // What the user wrote from word `i` on, or "the end of the line".
    std::string foundFrom(std::size_t i) const {
        // There is no word to quote when the line stopped too early, so the message names the end
        // of the line instead.
        if (i >= words.size()) return "the end of the line";
        std::size_t end = words.back().begin + words.back().text.size();
        return inQuotes(line.substr(words[i].begin, end - words[i].begin));
    }

    // Quotes a single word, where foundFrom quotes all the rest of the line.
    std::string foundAt(std::size_t i) const {
        return i < words.size() ? inQuotes(words[i].text) : "the end of the line";
    }

    // Words 1 .. i-1 (the event so far), joined by single spaces, for "after '...'".
    std::string sofar(std::size_t i) const {
        std::string s;
        for (std::size_t k = 1; k < i && k < words.size(); ++k) {
            if (!s.empty()) s += ' ';
            s += words[k].text;
        }
        return s;
    }

    // Rejects surplus words. "5 key down A B C" checked from word 4 reports the end of the line
    // expected after 'key down A' and 'B C' found.
    bool expectEnd(std::size_t i) {
        if (i >= words.size()) return true;
        fail("the end of the line after " + inQuotes(sofar(i)), foundFrom(i));
        return false;
    }

    // down|up (and move for pointers) at word 2; returns the word or empty after an error.
    std::string_view direction(bool allowMove) {
        // Word 1 is known to exist, since parseLine matched it before choosing a reader; word 2
        // may be absent and then counts as empty.
        std::string_view w = words.size() > 2 ? words[2].text : std::string_view{};
        if (w == "down" || w == "up" || (allowMove && w == "move")) return w;
        fail(allowMove ? "'down', 'move' or 'up' after 'pointer'"
                       : "'down' or 'up' after " + inQuotes(words[1].text),
             foundAt(2));
        return {};
    }

    // Events of one frame keep the order of their lines, which matters when a press and a release
    // share a frame. The lines of different frames may come in any order.
    void add(int frame, InputEvent event) { result.script.events_[frame].push_back(std::move(event)); }

    void parseLine(std::string_view text, int number) {
        lineNumber = number;
        // A '#' starts a comment wherever it stands. Cutting before splitting means a line with
        // nothing but a comment has no words and is skipped without an error.
        line = text.substr(0, text.find('#'));
        words = splitWords(line);
        if (words.empty()) return;

        int frame = 0;
        // Word 0 can be read without a check because lines without words have already returned.
        if (!parseInt(words[0].text, frame) || frame < 0) {
            fail("a frame number (0 or more) at the start of the line", foundAt(0));
            return;
        }
        // Each event word and the reader of the rest of its line.
        using Reader = void (InputScriptParser::*)(int);
        // All readers share one signature, taking the frame and finding their words in the fields,
        // so the table can pick one by its word.
        static constexpr std::pair<std::string_view, Reader> kEvents[] = {
            {"key", &InputScriptParser::parseKey},     {"button", &InputScriptParser::parseButton},
            {"axis", &InputScriptParser::parseAxis},   {"pointer", &InputScriptParser::parsePointer},
            {"mouse", &InputScriptParser::parseMouse}, {"screen", &InputScriptParser::parseScreen},
            {"tap", &InputScriptParser::parseTap},     {"hold", &InputScriptParser::parseHold},
        };
        std::string_view event = words.size() > 1 ? words[1].text : std::string_view{};
        for (const auto& [word, read] : kEvents)
            if (event == word) return (this->*read)(frame);
        fail("an event (" + std::string(kEventWords) + ") after the frame number", foundAt(1));
    }

    void parseKey(int frame) {
        std::string_view dir = direction(false);
        if (dir.empty()) return;
        // A missing word and an unknown name both end up as Key::None and share one error; foundAt
        // tells the two apart in the message.
        host::Key k = words.size() > 3 ? host::keyFromName(words[3].text) : host::Key::None;
        if (k == host::Key::None) {
            fail("a key name (such as Escape, Space, Return, Left, A, Num1, F1, LeftShift) after " +
                     inQuotes(sofar(3)),
                 foundAt(3));
            return;
        }
        if (!expectEnd(4)) return;
        add(frame, dir == "down" ? InputEvent::keyDown(k) : InputEvent::keyUp(k));
    }

    void parseButton(int frame) {
        std::string_view dir = direction(false);
        if (dir.empty()) return;
        // The size test must come first, as the name is read from word 3.
        if (words.size() <= 3 || !Input::isButtonName(words[3].text)) {
            fail("a button name (Fire1, Fire2, Fire3 or Jump) after " + inQuotes(sofar(3)), foundAt(3));
            return;
        }
        if (!expectEnd(4)) return;
        add(frame,
            dir == "down" ? InputEvent::buttonDown(words[3].text) : InputEvent::buttonUp(words[3].text));
    }

    // Puts single spaces between words, so an axis name typed with extra blanks, such as "Mouse
    // X", still matches.
    static std::string join(std::span<const Word> ws) {
        std::string s;
        for (const Word& w : ws) {
            if (!s.empty()) s += ' ';
            s += w.text;
        }
        return s;
    }

    void parseAxis(int frame) {
        const std::string names =
            "an axis name (Horizontal, Vertical, Mouse X, Mouse Y or Mouse ScrollWheel)";
        if (words.size() <= 2) {
            fail("an axis name and a value after 'axis'", "the end of the line");
            return;
        }
        // Axis names may hold spaces, so the value is taken to be the last word and the name
        // everything between 'axis' and it.
        std::span<const Word> rest(words.data() + 2, words.size() - 2);
        // If all the words together form a name, the value is missing. Without this check "3 axis
        // Mouse X" would be read as axis "Mouse" with the value "X" and give a misleading error.
        if (Input::isAxisName(join(rest))) {
            fail("a value after " + inQuotes("axis " + join(rest)), "the end of the line");
            return;
        }
        // A single word that is no axis name; past this point there are at least two, so both a
        // name and a value can be split off.
        if (rest.size() == 1) {
            fail(names + " after 'axis'", foundAt(2));
            return;
        }
        std::string name = join(rest.first(rest.size() - 1));
        if (!Input::isAxisName(name)) {
            fail(names + " after 'axis'", inQuotes(original(2, words.size() - 2)));
            return;
        }
        float value = 0;
        std::string_view valueWord = rest.back().text;
        if (!parseFloat(valueWord, value)) {
            fail("a number as the value of axis " + inQuotes(name), inQuotes(valueWord));
            return;
        }
        // The range applies to bounded axes only; a wheel value of 3 is accepted.
        if (Input::isBoundedAxis(name) && (value < -1 || value > 1)) {
            fail("a value from -1 to 1 for axis " + inQuotes(name), inQuotes(valueWord));
            return;
        }
        // Scripts hold axes under their own source id, so they compete with other sources on the
        // axis without replacing their values. The value stays until a later line sets another,
        // with 0 letting go.
        add(frame, InputEvent::axisHold(name, value, Input::kScriptAxisSource));
    }

    // Reads "pointer down 10 20 1", where the id at the end is optional and 0, the mouse, when
    // left out. InputRecorder relies on that and omits an id of 0.
    void parsePointer(int frame) {
        std::string_view dir = direction(true);
        if (dir.empty()) return;
        float x = 0, y = 0;
        if (words.size() <= 3 || !parseFloat(words[3].text, x)) {
            fail("the x position in pixels after " + inQuotes(sofar(3)), foundAt(3));
            return;
        }
        if (words.size() <= 4 || !parseFloat(words[4].text, y)) {
            fail("the y position in pixels after " + inQuotes(sofar(4)), foundAt(4));
            return;
        }
        int id = 0;
        // Unlike the two coordinates, a missing id is no error; a word that is there must still be
        // a whole number of 0 or more.
        if (words.size() > 5 && (!parseInt(words[5].text, id) || id < 0)) {
            fail("a pointer id (0 for the mouse, 1 or more for a finger) after " + inQuotes(sofar(5)),
                 foundAt(5));
            return;
        }
        if (!expectEnd(6)) return;
        host::Vec2 at{x, y};
        add(frame, dir == "down"   ? InputEvent::pointerDown(id, at)
                   : dir == "move" ? InputEvent::pointerMove(id, at)
                                   : InputEvent::pointerUp(id, at));
    }

    void parseMouse(int frame) {
        std::string_view dir = direction(false);
        if (dir.empty()) return;
        int index = 0;
        if (words.size() <= 3 || !parseInt(words[3].text, index) || index < 0 ||
            index >= Input::kMouseButtons) {
            fail("a mouse button from 0 to " + std::to_string(Input::kMouseButtons - 1) + " after " +
                     inQuotes(sofar(3)),
                 foundAt(3));
            return;
        }
        if (!expectEnd(4)) return;
        add(frame, dir == "down" ? InputEvent::mouseDown(index) : InputEvent::mouseUp(index));
    }

    void parseScreen(int frame) {
        int w = 0, h = 0;
        if (words.size() <= 2 || !parseInt(words[2].text, w) || w <= 0) {
            fail("the screen width in pixels (1 or more) after 'screen'", foundAt(2));
            return;
        }
        if (words.size() <= 3 || !parseInt(words[3].text, h) || h <= 0) {
            fail("the screen height in pixels (1 or more) after " + inQuotes(sofar(3)), foundAt(3));
            return;
        }
        if (!expectEnd(4)) return;
        add(frame, InputEvent::screenSize(w, h));
    }

    // The line's text from word `first` to word `last`, as written (an object path keeps its spaces).
    std::string original(std::size_t first, std::size_t last) const {
        // last is included, so it must name an existing word and must not come before first.
        std::size_t end = words[last].begin + words[last].text.size();
        return std::string(line.substr(words[first].begin, end - words[first].begin));
    }

    void parseTap(int frame) {
        if (words.size() <= 2) {
            fail("an object path after 'tap'", "the end of the line");
            return;
        }
        // Everything after 'tap' belongs to the path, so there are no surplus words to reject. A
        // tap has no length, hence the 0.
        result.script.ui_[frame].push_back({UiAction::Kind::Tap, original(2, words.size() - 1), 0});
    }

    void parseHold(int frame) {
        if (words.size() <= 2) {
            fail("an object path and a number of frames after 'hold'", "the end of the line");
            return;
        }
        // One word after 'hold' is taken as a path without its number, even if that word is a
        // number itself.
        if (words.size() == 3) {
            fail("a number of frames after " + inQuotes("hold " + std::string(words[2].text)),
                 "the end of the line");
            return;
        }
        // The last word is the frame count and the rest is the path. "hold Door 2" therefore holds
        // Door for 2 frames; a path ending in a number needs the count after it, as in "hold Door
        // 2 30".
        std::string p = original(2, words.size() - 2);
        int frames = 0;
        if (!parseInt(words.back().text, frames) || frames < 1) {
            fail("a number of frames (1 or more) at the end of " + inQuotes("hold " + p),
                 inQuotes(words.back().text));
            return;
        }
        result.script.ui_[frame].push_back({UiAction::Kind::Hold, std::move(p), frames});
    }
};

// Reads on after a bad line, so one run reports every faulty line. The script then still holds the
// good lines, and callers have to look at errors before using it.
InputScriptResult parseInputScript(std::string_view text, std::string_view source) {
    InputScriptResult result;
    InputScriptParser parser{result, source, {}, {}, 0};
    int number = 0;
    std::size_t pos = 0;
    // With <= an empty text still passes through once. If the text ends in a newline, the last
    // pass sees an empty line, which adds nothing.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        parser.parseLine(text.substr(pos, end - pos), ++number);
        pos = end + 1;
    }
    return result;
}

InputScriptResult loadInputScript(const std::filesystem::path& file) {
    std::error_code ec;
    // On some systems a folder can be opened as a stream and only reading fails, which would look
    // like an empty script. With ec the check doesn't throw; a missing path falls through to the
    // open error below.
    if (std::filesystem::is_directory(file, ec)) {
        InputScriptResult result;
        result.errors.push_back(file.string() + ": cannot open the input script (it is a folder)");
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        InputScriptResult result;
        result.errors.push_back(file.string() + ": cannot open the input script (" + std::strerror(errno) +
                                ")");
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The parser works on views of these two temporaries, which live until the call returns.
    return parseInputScript(text.str(), file.string());
}

// The span points into the script's own storage, so it is good only while the script exists
// unchanged. A frame without events gives an empty span.
std::span<const InputEvent> InputScript::eventsAt(int frame) const {
    auto it = events_.find(frame);
    if (it == events_.end()) return {};
    return it->second;
}

std::span<const UiAction> InputScript::uiActionsAt(int frame) const {
    auto it = ui_.find(frame);
    if (it == ui_.end()) return {};
    return it->second;
}

// Call it before the beginFrame of the same frame, as Input takes up pushed events there. UI
// actions are not delivered here; read them with uiActionsAt.
void InputScript::deliver(int frame, Input& input) const {
    for (const InputEvent& e : eventsAt(frame))
        input.push(e);
}

int InputScript::lastFrame() const {
    // -1 means an empty script, one less than the first valid frame. A hold counts by the frame it
    // starts in; its length is not added.
    int last = -1;
    if (!events_.empty()) last = events_.rbegin()->first;
    if (!ui_.empty()) last = std::max(last, ui_.rbegin()->first);
    return last;
}

// ---- recording

InputRecorder::InputRecorder(std::ostream& out) : out_(&out) {}

InputRecorder::~InputRecorder() {
    // The destructor body runs before the members are destroyed, so a stream held in owned_ is
    // still open for these last lines.
    finish();
}

// Returns null and fills error when the file can't be created; error is left alone on success. An
// existing recording is overwritten.
std::unique_ptr<InputRecorder> InputRecorder::create(const std::filesystem::path& file, std::string& error) {
    auto stream = std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::trunc);
    if (!*stream) {
        error = file.string() + ": cannot create the input recording (" + std::strerror(errno) + ")";
        return nullptr;
    }
    auto recorder = std::make_unique<InputRecorder>(*stream);
    // out_ already points at this stream. Moving the unique_ptr hands over ownership but leaves
    // the stream object where it is, so the pointer stays good.
    recorder->owned_ = std::move(stream);
    return recorder;
}

void InputRecorder::attach(Input& input) {
    // The callback keeps a plain pointer to this recorder, which must stay alive as long as the
    // input may call it.
    input.setObserver([this](int frame, const InputEvent& e) { record(frame, e); });
}

// Writes are buffered and may fail only when flushed, so the answer is final only after finish.
bool InputRecorder::ok() const {
    return static_cast<bool>(*out_);
}

void InputRecorder::writeLine(int frame, std::string_view text) {
    *out_ << frame << ' ' << text << '\n';
}

// Reduces each axis to one value for the frame and writes a line only if it differs from the last
// one written. The frame's wheel total and the held values compete, and the largest magnitude
// wins: holds of 0.3 and -0.7 give -0.7, the same rule Input follows.
void InputRecorder::settleAxes(int frame) {
    for (auto& [name, track] : axes_) {
        float value = track.wheel;
        for (const auto& h : track.holds)
            if (std::fabs(h.second) > std::fabs(value)) value = h.second;
        // Wheel turns count for one frame, holds remain. The next settling thus sees 0 again
        // unless the wheel turned once more or a source holds the axis.
        track.wheel = 0;
        if (value == track.written) continue;
        track.written = value;
        writeLine(frame, "axis " + name + ' ' + formatFloat(value));
    }
}

// Closes the previous frame before anything of a later one is written. Wheel turns of 1 and 2 in
// frame 5, with the next event in frame 9, give 3 at frame 5 and 0 at frame 6. If the next event
// is in frame 6 already, that frame is settled later, once its own values are in.
void InputRecorder::advanceTo(int frame) {
    if (frame <= frame_) return;
    if (frame_ >= 0) {
        settleAxes(frame_);
        // A wheel turn is written as the axis held for one frame; the frame after lets go.
        if (frame > frame_ + 1) settleAxes(frame_ + 1);
        // Hands finished frames to the system as the run goes on, so they are not left in the
        // buffer if the program ends abruptly.
        out_->flush();
    }
    frame_ = frame;
}

void InputRecorder::record(int frame, const InputEvent& e) {
    // Has to come first, so that the old frame's axis lines are written before the new event
    // changes the axis state.
    advanceTo(frame);
    using K = InputEvent::Kind;
    auto upDown = [](bool down) { return down ? std::string("down ") : std::string("up "); };
    switch (e.kind) {
    case K::KeyDown:
    case K::KeyUp:
        writeLine(frame, "key " + upDown(e.kind == K::KeyDown) + std::string(host::keyName(e.key)));
        return;
    case K::ButtonDown:
    case K::ButtonUp:
        writeLine(frame, "button " + upDown(e.kind == K::ButtonDown) + e.name);
        return;
    // Input reports its primary button as pointer 0, so a press of it lands in the pointer case
    // below, with its position.
    case K::MouseDown:
    case K::MouseUp:
        writeLine(frame, "mouse " + upDown(e.kind == K::MouseDown) + std::to_string(e.index));
        return;
    case K::PointerDown:
    case K::PointerMove:
    case K::PointerUp: {
        std::string text = e.kind == K::PointerDown   ? "pointer down "
                           : e.kind == K::PointerMove ? "pointer move "
                                                      : "pointer up ";
        text += formatFloat(e.position.x) + ' ' + formatFloat(e.position.y);
        if (e.index != 0) text += ' ' + std::to_string(e.index);
        writeLine(frame, text);
        return;
    }
    case K::ScreenSize:
        writeLine(frame, "screen " + std::to_string(e.width) + ' ' + std::to_string(e.height));
        return;
    // Wheel and axis events write no line here. They only update the axis state, and settleAxes
    // writes the result when the frame is over.
    case K::Wheel:
        axes_["Mouse ScrollWheel"].wheel += e.value;
        return;
    case K::AxisHold: {
        // One entry per source. The script format has a single source, so the merged value is
        // recorded and not who held it.
        auto& holds = axes_[e.name].holds;
        auto it = std::find_if(holds.begin(), holds.end(), [&](const auto& h) { return h.first == e.index; });
        // Zero means the source lets go, so its entry is removed; releasing a source that held
        // nothing does nothing.
        if (e.value == 0) {
            if (it != holds.end()) holds.erase(it);
        } else if (it == holds.end()) {
            holds.emplace_back(e.index, e.value);
        } else {
            it->second = e.value;
        }
        return;
    }
    }
}

void InputRecorder::recordUiAction(int frame, const UiAction& action) {
    // UI actions share the frame order with device events, so they too close the previous frame
    // first.
    advanceTo(frame);
    if (action.kind == UiAction::Kind::Tap)
        writeLine(frame, "tap " + action.path);
    else
        writeLine(frame, "hold " + action.path + ' ' + std::to_string(action.frames));
}

// Settles the last frame and the one after it, so a final wheel turn is also let go. A second call
// adds no lines if nothing was recorded in between, which lets the destructor call it again.
void InputRecorder::finish() {
    if (frame_ >= 0) {
        settleAxes(frame_);
        settleAxes(frame_ + 1);
    }
    out_->flush();
}

} // namespace engine
