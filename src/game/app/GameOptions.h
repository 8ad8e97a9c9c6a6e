#pragma once
// The pool executable's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pool::game {

struct GameOptions {
    bool headless = false;
    std::optional<int> frames;  // stop after this many frames
    std::string logLevel = "info";
    std::optional<std::string> scenario;  // play this scenario file and print what happens
    bool demo = false;                    // play an offline match by itself until the banner
    bool online = false;                  // with --demo: play online matches through the services
    int table = 1;                        // with --demo --online: the table to play at
    int rematches = 0;                    // with --demo --online: rematches after the first match
    int aimSweepFrames = 0;               // with --demo --online: cue-turning drag before each aim
    std::optional<std::string> wireLog;   // with --demo --online: the room client's frames, JSON lines
    bool rematchOnRequest = false;        // with --demo --online: ask for a rematch only once the other has
    bool playOn = false;                  // with --demo --online: never give up (see the option's help)
    bool freezeAtMatchLoad = false;       // with --demo --online: stop the process as the match scene loads
    std::optional<std::string> friends;   // with --demo: "inviter" or "invitee" of the friends demo
    int vsComputer = 0;                   // 1 to 3: player 2 is the computer at that level
    int demoLevel = 0;                    // the demo player's skill: 0 exact, 1 to 3 as the computer's
    std::optional<std::uint32_t> seed;    // the random source of the rack
    std::optional<std::string> screenshot;  // draw offscreen and write this PNG after the last frame
    std::optional<std::string> layoutJson;  // write where the last frame put each control to this file
    int screenshotEvery = 0;                // with --screenshot: a numbered PNG every this many frames
    std::string scene;                      // the scene to load first
    std::string size = "1920x1080";         // the window's or the screenshot's size
    std::optional<std::string> language;    // "English" or "Arabic" for this run, whatever is stored
    bool trace = false;                     // one JSON line per step on the way to the menu
    std::optional<std::string> login;       // "guest" or "email:ADDRESS": log in at once
    std::optional<std::string> backendUrl;  // where the services are (else the deployment's)
    std::optional<std::string> socialUrl;
    std::optional<std::string> adsUrl;
    std::optional<std::string> houseAdsUrl;
    std::vector<std::string> presses;  // buttons to press, one after the other, as they appear
    std::optional<std::string> roomsAddress;  // HOST:PORT
    std::optional<std::string> chatAddress;   // HOST:PORT
};

/// The environment variable that holds the password of `--login email:ADDRESS`.
inline constexpr const char* kLoginPasswordVariable = "POOL_LOGIN_PASSWORD";

/// Parses argv; on --help or an error, returns the exit code the program should end with.
struct ParsedOptions {
    GameOptions options;
    std::optional<int> exitCode;
};
ParsedOptions parseGameOptions(int argc, char** argv);

}  // namespace pool::game
