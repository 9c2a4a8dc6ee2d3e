// The console log. Lines go out exactly as written: info to standard output, warnings and
// errors to standard error, no prefix. Tests and tools may also keep every line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/log_sink.h"
#include "host/handle.h"

namespace engine {

struct LogLine {
    LogLevel level;
    std::string text;
    host::Id about;  // the object an error is about, if any
};

class Log {
public:
    void write(LogLevel level, std::string_view text, host::Id about = {});
    void info(std::string_view t) { write(LogLevel::Info, t); }
    void warning(std::string_view t) { write(LogLevel::Warning, t); }
    void error(std::string_view t, host::Id about = {}) { write(LogLevel::Error, t, about); }

    // Off: nothing is printed (benchmarks). Lines are still kept when keeping is on.
    void setEcho(bool echo) { echo_ = echo; }
    bool echo() const { return echo_; }
    void setKeep(bool keep) { keep_ = keep; }
    const std::vector<LogLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    // Texts of kept lines of one level, in order (tests compare them byte for byte).
    std::vector<std::string> texts(LogLevel level) const;
    // Every kept text, whatever its level.
    std::vector<std::string> texts() const;
    int count(LogLevel level) const;

private:
    bool echo_ = true;
    bool keep_ = false;
    std::vector<LogLine> lines_;
};

} // namespace engine
