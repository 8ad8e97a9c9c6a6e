/*
 * Turns argv into a GameOptions by binding each option to one field, so a field whose option is
 * absent keeps the default it has in the struct. Checks attached to an option refuse a bad value
 * while parsing, and then exitCode is set. After the parse, a few rules fill in fields that other
 * options imply; they run in order, since the login rule reads what the friends rule may just have
 * set.
 */
#include "GameOptions.h"

#include <CLI/CLI.hpp>

namespace pool::game {

ParsedOptions parseGameOptions(int argc, char** argv) {
    ParsedOptions parsed;
    // The parser keeps references to these fields and writes through them in app.parse, so parsed
    // must stay in place until the parse is over.
    GameOptions& o = parsed.options;
    CLI::App app{"pool: two-player 8-ball pool"};
    app.add_flag("--headless", o.headless, "Run without a window or sound, on the virtual clock");
    // Zero is refused, so a given value is at least 1; without the option the field stays unset,
    // which the screenshot rule after the parse depends on.
    app.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    // The match is exact, case included: "info" passes and "Info" is refused.
    app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}));
    app.add_option("--scenario", o.scenario, "Play the shots of a JSON scenario file and print the events");
    app.add_flag("--demo", o.demo, "Play an offline match by itself until its banner, printing the events");
    // What the help says about needing --demo is not enforced by the parser: --online alone is
    // accepted and just sets its field.
    app.add_flag("--online", o.online,
                 "With --demo: log in (the stored login, else a guest), press the table's button and play "
                 "whatever online match comes, printing the events");
    app.add_option("--table", o.table, "With --demo --online: the table to play at (1 to 8)")->check(CLI::Range(1, 8));
    app.add_option("--rematch", o.rematches, "With --demo --online: ask for this many rematches")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--aim-sweep", o.aimSweepFrames,
                   "With --demo --online: before each aim, turn the cue by a drag of this many frames on the "
                   "cloth, as a player looking for the shot does (the aim stays exact)")
        ->check(CLI::Range(0, 600));
    app.add_option("--wire-log", o.wireLog,
                   "With --demo --online: write every frame the room client sends and receives, and every "
                   "event raised and handled, with its moment, as JSON lines to this file (bench/online)");
    app.add_flag("--rematch-on-request", o.rematchOnRequest,
                 "With --demo --online --rematch: press the rematch button only once the other player has asked");
    app.add_flag("--play-on", o.playOn,
                 "With --demo --online: keep going when the services are away for 30 s or a match is lost by "
                 "forfeit or abandoned (by default the demo ends with exit code 1 and one line saying why)");
    app.add_flag("--freeze-at-match-load", o.freezeAtMatchLoad,
                 "With --demo --online: as the first match scene is asked for, print a \"frozen\" line and "
                 "stop the process (SIGSTOP), as a device that dies during the load (for fault tests)");
    // These words must stay the ones friendsRoleNamed knows, or a role accepted here would name no
    // role there.
    app.add_option("--friends", o.friends,
                   "With --demo: play one side of two players who become friends, against the same services "
                   "as the other (implies --online and --trace). Without a friend, both go to --table and meet: "
                   "the inviter adds the other from the match menu, the invitee adds back and quits. With a "
                   "friend, the invitee asks for coins, gifts coins, turns down a request and a challenge and "
                   "accepts the next; the inviter answers, asks, challenges twice at --table, and both play the "
                   "private match")
        ->check(CLI::IsMember({"inviter", "invitee"}));
    // 0 is refused as a value, so a 0 in the field means only that the option was not given.
    app.add_option("--vs-computer", o.vsComputer,
                   "Play an offline match against the computer at level 1 (weakest) to 3; with --demo or "
                   "--headless the demo player takes player 1 and the events are printed")
        ->check(CLI::Range(1, 3));
    app.add_option("--demo-level", o.demoLevel,
                   "How well the demo player plays: 0 (default) aims exactly, 1 to 3 as the computer's levels")
        ->check(CLI::Range(0, 3));
    // Held as an optional, so that seed 0 is a seed like the others and differs from no seed.
    app.add_option("--seed", o.seed, "Seed of the rack's random source");
    // Given alone, this makes the run one frame long: "--screenshot a.png" ends with frames = 1.
    // With "--frames 300" the count stays 300, and with --screenshot-every or --friends it stays
    // unset.
    app.add_option("--screenshot", o.screenshot,
                   "Draw offscreen (no display needed) and write the last frame to this PNG; with --demo "
                   "--friends, a picture beside it (FILE-NN-WHAT.png) at each moment the player looks at");
    app.add_option("--screenshot-every", o.screenshotEvery,
                   "With --screenshot FILE: write a PNG every this many frames instead, each named FILE with "
                   "its frame number (shot-000600.png), until the run ends; for a run whose moments cannot be "
                   "foretold, such as --demo --online")
        ->check(CLI::PositiveNumber);
    app.add_option("--layout-json", o.layoutJson,
                   "After the last frame, write where each control lies, in window pixels, to this JSON file "
                   "(with --screenshot, --scene, --size, --press, --login)");
    app.add_option("--scene", o.scene, "Load this scene first (the drawing test scene is \"RenderTest\")");
    // The default shown by --help is read from the field at this call, so changing it in
    // GameOptions is enough.
    app.add_option("--size", o.size, "Window or screenshot size, WIDTHxHEIGHT")->capture_default_str();
    app.add_option("--language", o.language, "Show the interface in English or Arabic for this run only")
        ->check(CLI::IsMember({"English", "Arabic"}));
    app.add_flag("--trace", o.trace,
                 "Print one JSON line per step of the way to the menu (scene, login, token, rooms, chat, data, "
                 "coins) and among friends (friends list, presence, messages, dialogs, friendships made in a match, "
                 "the free-coins panel); never a password, ticket, token or custom id");
    app.add_option("--login", o.login,
                   std::string("Log in at once: guest, or email:ADDRESS with the password in $") +
                       kLoginPasswordVariable + " (a stored login replays instead)")
        ->check([](const std::string& v) {
            // An empty string accepts the value and other text is the refusal shown to the user.
            // "email:" has 6 characters, so at least one must follow it: "email:" is refused and
            // "email:a@b" passes. The whole "or" is the condition of the ?:, since || binds
            // tighter.
            return v == "guest" || (v.starts_with("email:") && v.size() > 6) ? std::string()
                                                                               : std::string("guest or email:ADDRESS");
        });
    // The default address is only help text here. The field stays unset without the option, so
    // that later code can tell a given address from none and fall back on the deployment's.
    app.add_option("--backend-url", o.backendUrl, "The back-end service's URL (default http://127.0.0.1:8080)");
    app.add_option("--social-url", o.socialUrl, "The social network's URL (default http://127.0.0.1:8081)");
    // Bound to a vector, so one --press takes several names and a repeated one adds more; their
    // order is kept, as the presses follow it.
    app.add_option("--press", o.presses,
                   "Press the named buttons one after the other, each once it shows (a path such as "
                   "Cue3/BuyButton is allowed); for screenshots of a screen deep inside the menu");
    app.add_option("--ads-url", o.adsUrl, "The ad network's URL (default http://127.0.0.1:8082)");
    app.add_option("--house-ads-url", o.houseAdsUrl, "The house-ads server's URL (default http://127.0.0.1:8083)");
    app.add_option("--rooms-address", o.roomsAddress, "The room service, HOST:PORT (default 127.0.0.1:5056)");
    app.add_option("--chat-address", o.chatAddress, "The chat service, HOST:PORT (default 127.0.0.1:5057)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Prints the help or the error and gives the code to end with: 0 for --help, another
        // number for an error. A caller must therefore test whether exitCode is set, not whether
        // it differs from 0.
        parsed.exitCode = app.exit(e);
    }
    // A screenshot is of the first frame unless told; the friends demo and a series take their own.
    if ((o.screenshot || o.layoutJson) && !o.frames && !o.friends && !o.screenshotEvery) o.frames = 1;
    // "--demo --friends inviter" sets online and trace here, and then the next rule sees online
    // and makes login "guest". Without --demo, --friends changes neither.
    if (o.demo && o.friends) o.online = o.trace = true;
    if (o.demo && o.online && !o.login) o.login = "guest";  // a stored login still replays first
    return parsed;
}

}  // namespace pool::game
