/*
 * Passes an address through two checks and then one launch. open() first collects finished
 * children, then tests the form of the address and the configured list, and hands it to the
 * launcher if one is set, otherwise to a newly spawned handler. Process ids stay in children_
 * until reap() or waitAll() has dealt with them.
 */
#include "engine/ads/web.h"

#include <algorithm>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace engine::ads {

bool isSafeHttpsAddress(const std::string& a) {
    // Eight characters are the bare scheme, so a ninth is required.
    if (a.size() <= 8 || a.compare(0, 8, "https://") != 0) return false;
    return std::none_of(a.begin(), a.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and wrongly count as
        // below 0x20.
        unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f || c == ' ';
    });
}

bool WebOpener::open(const std::string& address) {
    reap();
    if (!isSafeHttpsAddress(address)) {
        if (warn_) warn_("refused to open " + address + ": only https: addresses are opened");
        return false;
    }
    if (!isAllowed(address)) {
        if (warn_) warn_("refused to open " + address + ": the address is not in the game's configuration");
        return false;
    }
    if (launcher_) {
        if (launcher_(address)) return true;
        if (warn_) warn_("could not open " + address);
        return false;
    }
    // argv takes writable, null-terminated strings, hence the copies.
    std::vector<char> handler(handler_.begin(), handler_.end()), arg(address.begin(), address.end());
    handler.push_back('\0');
    arg.push_back('\0');
    char* argv[] = {handler.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno, so rc is what strerror() gets.
    int rc = posix_spawnp(&pid, handler.data(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        if (warn_) warn_("could not open " + address + ": " + handler_ + ": " + std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

bool WebOpener::isAllowed(const std::string& address) const {
    // The character after the prefix is read only when the lengths differ, so the index is within
    // the address.
    return std::any_of(allowed_.begin(), allowed_.end(), [&](const std::string& a) {
        if (a.empty() || address.compare(0, a.size(), a) != 0) return false;
        // The configured page itself, or that page with a query of its own (a store's app id).
        return address.size() == a.size() || (address[a.size()] == '?' && a.find('?') == std::string::npos);
    });
}

void WebOpener::reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        // 0 means the child still runs; its pid or -1 drops the entry.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

void WebOpener::waitAll() {
    for (pid_t pid : children_) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    children_.clear();
}

} // namespace engine::ads
