// Scripted input (--input FILE) and its recorder (--record FILE).
//
// One event a line, at a frame number counted from 0 (the run's first frame); `#` starts a
// comment and blank lines are skipped. Lines may come in any order: events of the same frame
// keep the order of their lines.
//
//   <frame> key down|up <Key>                 a host::Key name: Escape, Space, Left, A, Num1, F1 …
//   <frame> axis <Axis> <value>               hold a named axis at a value; 0 releases it. The
//                                             value is the last word, so "Mouse X" needs no quotes
//   <frame> button down|up <Button>           Fire1, Fire2, Fire3, Jump
//   <frame> pointer down|move|up <x> <y> [id] screen pixels, origin bottom-left; id 0 (the
//                                             default) is the mouse, 1 and up are fingers
//   <frame> mouse down|up <index>             a mouse button other than through pointer 0
//   <frame> screen <width> <height>           the screen size in pixels
//   <frame> tap <object path>                 press and release at the centre of a UI element
//   <frame> hold <object path> <frames>       press on a UI element, release after that many frames
#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace engine {

// A press on a UI element named by its object path. The input model cannot know where an
// element is, so these go to the UI, which presses it.
struct UiAction {
    enum class Kind : std::uint8_t { Tap, Hold };
    Kind kind = Kind::Tap;
    std::string path;
    int frames = 0; // Hold only: how many frames it stays pressed

    bool operator==(const UiAction&) const = default;
};

class InputScript {
  public:
    // The events of frame `frame`, in the order of their lines; empty for a frame without any.
    std::span<const InputEvent> eventsAt(int frame) const;
    std::span<const UiAction> uiActionsAt(int frame) const;

    // Push frame `frame`'s events into the input, for its next beginFrame(): call it with
    // input.nextFrame() just before that.
    void deliver(int frame, Input& input) const;

    // The last frame with an event or a UI action; -1 for an empty script.
    int lastFrame() const;
    bool empty() const { return events_.empty() && ui_.empty(); }

  private:
    friend struct InputScriptParser;
    std::map<int, std::vector<InputEvent>> events_;
    std::map<int, std::vector<UiAction>> ui_;
};

struct InputScriptResult {
    InputScript script;
    // One line per bad line, "<source>:<line>: expected …, found …", in the order of the file.
    std::vector<std::string> errors;

    bool ok() const { return errors.empty(); }
};

// `source` names the text in error lines (the file's name as the user gave it).
InputScriptResult parseInputScript(std::string_view text, std::string_view source);
InputScriptResult loadInputScript(const std::filesystem::path& file);

// Writes what the devices delivered, frame by frame, so that replaying the file gives the same
// frames. Attach it to the Input whose events it records. Keys, buttons, pointers, mouse buttons
// and the screen size are written as they happen; each axis is written once per frame, as the
// single value that stands for all its sources (and for the wheel turns of that frame).
class InputRecorder {
  public:
    explicit InputRecorder(std::ostream& out);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // A recorder writing to a new file; null with `error` set when it cannot be created.
    static std::unique_ptr<InputRecorder> create(const std::filesystem::path& file, std::string& error);

    // Records every event the input applies from now on (replaces the input's observer).
    void attach(Input& input);

    void record(int frame, const InputEvent& event);
    void recordUiAction(int frame, const UiAction& action);

    // Writes what the last recorded frame still owes and flushes. The destructor calls it.
    void finish();

    // False once a write has failed.
    bool ok() const;

  private:
    struct AxisTrack {
        std::vector<std::pair<int, float>> holds; // source, value; in the order first held
        float wheel = 0;
        float written = 0;
    };

    void advanceTo(int frame);
    void settleAxes(int frame);
    void writeLine(int frame, std::string_view text);

    std::unique_ptr<std::ostream> owned_;
    std::ostream* out_;
    int frame_ = -1; // the frame whose axes are not written yet
    std::map<std::string, AxisTrack, std::less<>> axes_;
};

} // namespace engine
