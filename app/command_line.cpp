/*
 * Turns the program's arguments into a CommandLine and checks them, without touching files, the
 * window or the engine. The parser walks the arguments once from left to right and stops at the
 * first bad one, reporting it as text in the result instead of throwing. Number conversion goes
 * through two strict helpers, and each option then applies its own range. A combination of options
 * that parse well singly is judged separately by conflictIn, which takes the finished line.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {

// Accepts a number only if it fills the whole string: "12" passes, while "12a", " 12", "+12" and
// the empty string fail. A value too large for int fails too, as from_chars reports it out of
// range.
bool toInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// The finite check is needed because from_chars reads "nan" and "inf" as valid floats. A NaN would
// also slip through the caller's range test, since both comparisons with it are false.
bool toFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

} // namespace

// The defaults and ranges in this text are typed by hand, so a change to CommandLine's initial
// values or to the parser's limits has to be repeated here.
std::string usage() {
    return "usage: groundwork [options]\n"
           "  --scene NAME|FILE   start in a scene by name, or from a scene file (default: menu)\n"
           "  --headless          no window; fixed frame delta\n"
           "  --frames N          exit after N frames\n"
           "  --dt SECONDS        the headless frame delta (default 1/60)\n"
           "  --input FILE        scripted input, one event per line at a frame number\n"
           "  --record FILE       write this run's input in the same format\n"
           "  --data-dir DIR      where the progress store lives\n"
           "  --screenshot FILE   write a PNG of the last frame\n"
           "  --validate          load every scene and template, print every error, exit 1 if any\n"
           "  --quality N         the quality level, 0 (fastest) to 5 (most detail)\n"
           "  --size WxH          the window size (default 1280x720)\n"
           "  --fullscreen        a full-screen window\n"
           "  --help              this text\n";
}

// When error is set, line holds whatever was read before the bad argument and should not be used.
// A repeated option overwrites its earlier value, and --help does not end the parse, so a bad
// option after it is still an error.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    CommandLine& c = r.line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the option's value, so the loop does not read that value as an option. The
        // value may itself start with a dash: "--frames -3" reaches the range check and is
        // reported there.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            c.headless = true;
        } else if (a == "--validate") {
            c.validate = true;
        } else if (a == "--fullscreen") {
            c.fullscreen = true;
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--scene") {
            if (!value(c.scene)) return r;
            if (c.scene.empty()) {
                r.error = "--scene needs a scene name or file";
                return r;
            }
        } else if (a == "--frames") {
            if (!value(v)) return r;
            int n;
            if (!toInt(v, n) || n < 0) {
                r.error = "--frames expects a whole number of frames, 0 or more; found '" + v + "'";
                return r;
            }
            c.frames = n;
        } else if (a == "--dt") {
            if (!value(v)) return r;
            if (!toFloat(v, c.dt) || c.dt <= 0 || c.dt > 1) {
                r.error = "--dt expects seconds above 0 and at most 1; found '" + v + "'";
                return r;
            }
        } else if (a == "--input") {
            if (!value(c.inputFile)) return r;
        } else if (a == "--record") {
            if (!value(c.recordFile)) return r;
        } else if (a == "--data-dir") {
            if (!value(c.dataDir)) return r;
        } else if (a == "--screenshot") {
            if (!value(c.screenshot)) return r;
        } else if (a == "--quality") {
            if (!value(v)) return r;
            int q;
            if (!toInt(v, q) || q < 0 || q > 5) {
                r.error = "--quality expects a level from 0 to 5; found '" + v + "'";
                return r;
            }
            c.quality = q;
        } else if (a == "--size") {
            if (!value(v)) return r;
            size_t x = v.find('x');
            int w = 0, h = 0;
            // For "800x600" the split is at 3, giving "800" and "600". A second x, as in
            // "800x600x2", leaves "600x2" for the height, which toInt refuses.
            if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) || w < 64 ||
                h < 64 || w > 16384 || h > 16384) {
                r.error = "--size expects WIDTHxHEIGHT in pixels, e.g. 1280x720; found '" + v + "'";
                return r;
            }
            c.width = w;
            c.height = h;
            c.sizeGiven = true;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    return r;
}

// With --validate the pair is let through, so only a headless run that is not validating is
// refused.
std::string conflictIn(const CommandLine& line) {
    if (line.headless && !line.screenshot.empty() && !line.validate)
        return "--screenshot needs a drawn frame and --headless draws none; leave out --headless "
               "(without a display the frame is drawn offscreen)";
    return {};
}

} // namespace app
