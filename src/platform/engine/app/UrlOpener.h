#pragma once
// Opens a web address with the desktop's opener (xdg-open), started directly with the address as
// its one argument: no shell ever reads the address. Only http, https and mailto addresses go.

#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

namespace pool::engine {

class UrlOpener {
  public:
    explicit UrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;
    /// Collects the openers that have ended; one still running (a browser started in the
    /// foreground) is left to finish on its own rather than holding the game's exit.
    ~UrlOpener() { reap(false); }

    /// Whether the address may be handed to the opener: an http, https or mailto address without
    /// blanks or control characters.
    static bool acceptable(std::string_view url);
    /// Starts the opener; false (with a log line) for an address refused or a program that cannot start.
    bool open(const std::string& url);
    /// Collects openers that have ended (all of them, waiting, when `wait`); logs the ones that failed.
    void reap(bool wait = false);
    std::size_t running() const { return children_.size(); }

  private:
    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace pool::engine
