#pragma once
// `pool --headless --demo --friends ROLE`: one of two players without a person who become friends
// and do what friends do, through the screens' own controls (presses and typing on the real
// scenes). Two games against one pool-server play it, one in each role:
//  - a player without friends goes to the table and meets the other in a match; there the inviter
//    adds the other from the match menu and the invitee adds back from the friendship dialog, then
//    leaves the match and quits (its next run has a friend), and the inviter waits on the friends
//    screen until it shows him offline;
//  - with a friend, the invitee waits on the friends screen until the friend shows online, asks him
//    for coins, takes them and gifts him coins, turns down his request for coins and his first
//    challenge, and accepts the second; the inviter looks the friend up with the search, waits
//    until he shows online, answers the request, takes the gift, asks for coins and challenges
//    twice; both play the private match to the winner screen; then the inviter quits, and the
//    invitee looks at the once-a-day panel (two count-downs) and waits until it sees him offline.
// With --trace every step of the game is a JSON line, and the player's own steps are "bot" lines;
// a moment worth a picture (a dialog, the friends screen, the search, the free-coins panel) is a
// "looks" line, and with --screenshot FILE also a picture drawn offscreen beside FILE.

#include <optional>
#include <ostream>
#include <string>

namespace pool::engine {
class Engine;
}

namespace pool::game {

class FlowTrace;

/// Which side of the story a player plays.
enum class FriendsRole { Inviter, Invitee };

/// "inviter" or "invitee", or nothing for another word.
std::optional<FriendsRole> friendsRoleNamed(const std::string& word);

struct FriendsDemoOptions {
    FriendsRole role = FriendsRole::Inviter;
    int table = 1;             // the table of the first meeting and of the challenge
    bool virtualClock = true;  // headless: frames are paced to a bounded multiple of real time
    std::optional<std::string> pictures;  // --screenshot FILE: a picture beside FILE at each "looks" step
};

/// Runs the engine until the story is done (exit code 0), the frame limit passes, or a step does not
/// happen in time (1). `trace` (may be null) gets the player's own steps.
int playFriendsDemo(engine::Engine& engine, const FriendsDemoOptions& options, FlowTrace* trace, std::ostream& out,
                    std::optional<int> frameLimit);

}  // namespace pool::game
