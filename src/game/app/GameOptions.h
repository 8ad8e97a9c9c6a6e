#pragma once
// The pool executable's command line.

#include <optional>
#include <string>
#include <vector>

namespace pool::game {

struct GameOptions {
    bool headless = false;
    std::optional<int> frames;  // stop after this many frames
    std::string logLevel = "info";
    std::optional<std::string> scenario;  // play this scenario file and print what happens
};

/// Parses argv; on --help or an error, returns the exit code the program should end with.
struct ParsedOptions {
    GameOptions options;
    std::optional<int> exitCode;
};
ParsedOptions parseGameOptions(int argc, char** argv);

}  // namespace pool::game
