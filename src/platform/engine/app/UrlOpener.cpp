/*
 * Checks an address, starts the opener on it as a child process and keeps the child's id until its
 * end is collected. open() returns as soon as the child is started, so an opener that fails later
 * shows up only as a warning from reap(). reap() has to be called regularly, or ended children
 * remain as zombies.
 */
#include "UrlOpener.h"

#include "platform/engine/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace pool::engine {

namespace {

/// Whether the address starts with "scheme" + `separator` (any case) and has more after it.
bool startsWithScheme(std::string_view url, std::string_view scheme, std::string_view separator) {
    if (url.size() <= scheme.size() + separator.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return url.substr(scheme.size(), separator.size()) == separator;
}

}  // namespace

bool UrlOpener::acceptable(std::string_view url) {
    if (url.empty() || url.size() > 4096) return false;
    bool knownScheme = startsWithScheme(url, "https", "://") || startsWithScheme(url, "http", "://") ||
                       startsWithScheme(url, "mailto", ":");
    // Compared as unsigned, since bytes from 0x80 up would be negative in a signed char and count
    // as control characters. Those bytes pass, so UTF-8 text is accepted.
    bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
    return knownScheme && clean;
}

bool UrlOpener::open(const std::string& url) {
    reap();
    if (!acceptable(url)) {
        log::warn("app: refusing to open an address that is not a plain http, https or mailto address");
        return false;
    }
    // argv takes pointers to writable characters, hence the copies; they need to last only until
    // the spawn call returns.
    std::string program = program_, argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        log::error("app: cannot start {} to open an address: {}", program_, std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void UrlOpener::reap(bool wait) {
    std::erase_if(children_, [&](pid_t pid) {
        int status = 0;
        // With WNOHANG a child still running gives 0 and stays in the list; without it the call
        // blocks until that child ends.
        pid_t done = waitpid(pid, &status, wait ? 0 : WNOHANG);
        if (done == 0) return false;
        if (done < 0) {
            log::warn("app: lost track of opener {}: {}", pid, std::strerror(errno));
            return true;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            log::warn("app: {} could not open the address (status {})", program_, status);
        return true;
    });
}

}  // namespace pool::engine
