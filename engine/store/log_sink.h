// Where engine services send their log lines. The world forwards them to the console; tests
// collect them. A sink may be empty, and then the lines are dropped.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

} // namespace engine
