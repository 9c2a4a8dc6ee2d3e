// Opening a web address with the desktop's handler (browser or store app), without waiting.
//
// Only https: addresses that the game's configuration lists are opened, as they are or with a
// query of their own (a store's details page with an app's id); anything else is refused with a
// warning. The address travels as one argument of the handler's argument
// vector (posix_spawn, no shell), so no character in it can become a command.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace engine::ads {

class WebOpener {
  public:
    explicit WebOpener(std::function<void(const std::string&)> warn, std::string handler = "xdg-open")
        : warn_(std::move(warn)), handler_(std::move(handler)) {}

    void setAllowed(std::vector<std::string> addresses) { allowed_ = std::move(addresses); }
    // Hands an address that passed the checks to the platform instead of starting the handler
    // (the browser opens it in a new tab); the launcher answers whether it could.
    void setLauncher(std::function<bool(const std::string&)> launcher) { launcher_ = std::move(launcher); }
    const std::vector<std::string>& allowed() const { return allowed_; }
    bool isAllowed(const std::string& address) const;

    // Starts the handler on the address; false (with a warning) when the address is refused or
    // the handler cannot be started.
    bool open(const std::string& address);
    // Collects handlers that have finished, so that none lingers as a zombie process.
    void reap();
    // Waits for every started handler (tests, shutdown).
    void waitAll();

  private:
    std::function<void(const std::string&)> warn_;
    std::string handler_;
    std::vector<std::string> allowed_;
    std::function<bool(const std::string&)> launcher_;
    std::vector<pid_t> children_;
};

// Whether an address may be handed to the system: https: and free of control characters.
bool isSafeHttpsAddress(const std::string& address);

} // namespace engine::ads
