// What the engine's own tests share: the options of a headless engine that keeps its progress
// in memory and its log lines for the test to read, and a folder of the test's own under the
// system's temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"

namespace engine::testing {

// Progress in memory, nothing echoed, every log line kept; `assets` empty: the build's assets.
inline EngineOptions quietOptions(std::filesystem::path assets = {}) {
    EngineOptions o;
    o.assets = std::move(assets);
    o.memoryStore = true;
    o.echoLog = false;
    o.keepLog = true;
    return o;
}

// A folder named after the process and the running test, so the tests ctest runs side by side
// never meet in one; made empty at the start and removed with the object. A parameterised test's
// name ("Name/3") does not become a subfolder, or only the subfolder would be removed.
class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test ? test->name() : "outside-a-test";
        std::replace(name.begin(), name.end(), '/', '-');
        dir_ =
            std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // Writes `text` to a file below the folder, making the folders on its way.
    std::filesystem::path write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path p = dir_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p;
    }

  private:
    std::filesystem::path dir_;
};

} // namespace engine::testing
