/*
 * Each line is echoed to the console, kept in a list, or both, as two independent switches say;
 * the queries scan that list in order, so lines written with keeping off are not found.
 */
#include "engine/world/log.h"

#include <cstdio>

namespace engine {

void Log::write(LogLevel level, std::string_view text, host::Id about) {
    if (echo_) {
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        // Written by length, since a string_view need not end in a zero byte.
        std::fwrite(text.data(), 1, text.size(), out);
        std::fputc('\n', out);
        // Interleave correctly with the other stream when both go to one terminal or file.
        std::fflush(out);
    }
    if (keep_) lines_.push_back({level, std::string(text), about});
}

std::vector<std::string> Log::texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

std::vector<std::string> Log::texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

int Log::count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_) n += l.level == level;
    return n;
}

} // namespace engine
