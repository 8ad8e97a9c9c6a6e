// Sections: reading, the shot's window, event latencies.
#include "WireLog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>

namespace pool::bench {

namespace {

// Frame types and event codes are separate number ranges: 9 is a frame type here and also the
// event code kYourTurn below. A test on `code` alone says nothing about the type, and the other
// way round.
constexpr int kRaiseEvent = 9;
constexpr int kEventReceived = 73;
constexpr int kStrike = 0;
constexpr int kYourTurn = 9;
constexpr int kKeepWatching = 12;

// Types 9 and 73 are absent because frameKindName lists those frames by their event code before it
// looks here.
const std::map<int, std::string> kMessageNames{
    {1, "Hello"},          {2, "JoinLobby"},       {3, "JoinRandomRoom"},         {4, "CreateRoom"},
    {5, "JoinOrCreateRoom"}, {6, "JoinRoom"},      {7, "LeaveRoom"},              {8, "SetRoomProperties"},
    {10, "Ping"},          {11, "JoinRandomOrCreateRoom"}, {64, "Welcome"},       {65, "LobbyJoined"},
    {66, "RoomCreated"},   {67, "RoomJoined"},     {68, "OperationFailed"},       {69, "RoomLeft"},
    {70, "PlayerEntered"}, {71, "PlayerLeft"},     {72, "RoomPropertiesChanged"}, {74, "Pong"},
    {75, "Closing"}};

bool isEventFrame(const WireEntry& e) { return e.type == kRaiseEvent || e.type == kEventReceived; }

// The first entry at or after `from` that is a frame of `wire` carrying one of the codes.
std::optional<std::size_t> findFrame(const std::vector<WireEntry>& log, std::size_t from, const std::string& wire,
                                     std::initializer_list<int> codes) {
    // Returns an index rather than the entry, so that a caller can start its next search from that
    // point of the log.
    for (std::size_t i = from; i < log.size(); ++i) {
        const WireEntry& e = log[i];
        if (e.wire == wire && isEventFrame(e) && std::find(codes.begin(), codes.end(), e.code) != codes.end()) return i;
    }
    return std::nullopt;
}

// Frames sent and received between two moments of one device's log, both ends included.
void countWindow(const std::vector<WireEntry>& log, std::int64_t from, std::int64_t to, DirectionTotals& sent,
                 DirectionTotals& received) {
    // Walks the whole log and compares moments, so the frames that open and close the window are
    // counted themselves. "raised" and "delivered" entries match neither direction and add
    // nothing.
    for (const WireEntry& e : log) {
        if (e.nanos < from || e.nanos > to) continue;
        if (e.wire == "sent") sent.add(e);
        if (e.wire == "received") received.add(e);
    }
}

// Sent and received entries must also be event frames, since only those carry a code that matters
// here; raised and delivered entries are taken on the code alone. The moments keep the log's
// order, on which the pairing in addDirection rests.
std::vector<std::int64_t> momentsOf(const std::vector<WireEntry>& log, const std::string& wire, int code) {
    std::vector<std::int64_t> moments;
    for (const WireEntry& e : log)
        if (e.wire == wire && e.code == code && (wire == "raised" || wire == "delivered" || isEventFrame(e)))
            moments.push_back(e.nanos);
    return moments;
}

// Uses the same filter as momentsOf for "delivered", so element i here belongs to handling i
// there. Change one filter and the other has to follow.
std::vector<int> handlerCounts(const std::vector<WireEntry>& log, int code) {
    std::vector<int> counts;
    for (const WireEntry& e : log)
        if (e.wire == "delivered" && e.code == code) counts.push_back(e.handlers);
    return counts;
}

// The match scene's handlers (the cue's among them) are all there once a strike arrives.
int handlersAtFirstStrike(const std::vector<WireEntry>& log) {
    for (const WireEntry& e : log)
        if (e.wire == "delivered" && e.code == kStrike) return e.handlers;
    // With no strike delivered the answer is -1. No count in the log's usual range is lower, so
    // addDirection then sets nothing aside as too early.
    return -1;
}

std::int64_t firstMoment(const std::vector<WireEntry>& log, const std::string& wire, int code) {
    for (const WireEntry& e : log)
        if (e.wire == wire && e.code == code) return e.nanos;
    // An event that is missing counts as later than any real moment, so a device that never
    // strikes loses the comparison in firstMatchShot. If neither strikes, the strict comparison is
    // false both ways round.
    return std::numeric_limits<std::int64_t>::max();
}

// The device that strikes first plays the match's first shot.
bool firstMatchShot(const std::vector<WireEntry>& from, const std::vector<WireEntry>& to) {
    return firstMoment(from, "raised", kStrike) < firstMoment(to, "raised", kStrike);
}

// Pairs the raises of one device with the arrivals and handlings on the other, in order.
void addDirection(const std::vector<WireEntry>& from, const std::vector<WireEntry>& to, int code, EventLatencies& out) {
    // Pairing is by position: raise i goes with arrival i and handling i. The figures subtract
    // moments of two different logs, so both devices must have stamped them from the same clock.
    const auto raised = momentsOf(from, "raised", code);
    const auto arrived = momentsOf(to, "received", code);
    const auto handled = momentsOf(to, "delivered", code);
    const auto handlers = handlerCounts(to, code);
    const int inMatch = handlersAtFirstStrike(to);
    const std::int64_t firstStrike = firstMoment(from, "raised", kStrike);
    // Only positions present in all three lists are used, which also keeps handlers[i] in range,
    // as that list is as long as `handled`.
    const std::size_t n = std::min({raised.size(), arrived.size(), handled.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (handlers[i] < inMatch) {
            ++out.beforeTheCue;
            continue;
        }
        // Applies just to the device that strikes first, and to what it raised before that strike.
        // The other device's raises before its own first strike stay in the ordinary figures.
        if (raised[i] < firstStrike && firstMatchShot(from, to)) {
            out.firstShotHandled.push_back(static_cast<double>(handled[i] - raised[i]) / 1000.0);
            continue;
        }
        out.network.push_back(static_cast<double>(arrived[i] - raised[i]) / 1000.0);
        out.handled.push_back(static_cast<double>(handled[i] - raised[i]) / 1000.0);
    }
    // Counts by how much the longest list exceeds the shortest: 10 raised, 9 arrived and 8 handled
    // give n = 8 and 2 unpaired.
    out.unpaired += static_cast<int>(std::max({raised.size(), arrived.size(), handled.size()}) - n);
}

}  // namespace

// ---------------------------------------------------------------- reading

std::vector<WireEntry> readWireLog(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the wire log " + path);
    std::vector<WireEntry> log;
    for (std::string line; std::getline(in, line);) {
        // With exceptions turned off, a bad line yields a discarded value, so the error below can
        // quote the line. An empty line is not JSON either and ends the reading the same way.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) throw std::runtime_error("a wire log line is not JSON: " + line);
        // Missing keys fall back to defaults. For `code` that is -1 and not 0, since 0 is the
        // strike and an entry without a code would pass for one.
        log.push_back({j.value("wire", ""), j.value("t", std::int64_t{0}), j.value("bytes", 0u), j.value("type", -1),
                       j.value("code", -1), j.value("handlers", -1)});
    }
    return log;
}

std::string frameKindName(const WireEntry& frame) {
    // A type 73 frame with code 5 becomes "event 5", so a raise and its arrival share one kind. A
    // type outside the table, say 200, becomes "type 200".
    if (isEventFrame(frame)) return "event " + std::to_string(frame.code);
    auto name = kMessageNames.find(frame.type);
    return name != kMessageNames.end() ? name->second : "type " + std::to_string(frame.type);
}

void DirectionTotals::add(const WireEntry& frame) {
    ++frames;
    bytes += frame.bytes;
    // A kind seen for the first time starts at zero frames and bytes, so the kinds always add up
    // to the two totals above.
    auto& kind = byKind[frameKindName(frame)];
    ++kind.first;
    kind.second += frame.bytes;
}

// ---------------------------------------------------------------- the shot's window

ShotOnTheWire firstShotOnTheWire(const std::vector<WireEntry>& a, const std::vector<WireEntry>& b) {
    ShotOnTheWire shot;
    auto strikeA = findFrame(a, 0, "sent", {kStrike});
    auto strikeB = findFrame(b, 0, "sent", {kStrike});
    if (!strikeA && !strikeB) return shot;
    // The earlier strike decides who shoots; a device with no strike is the watcher, and on equal
    // moments `b` shoots.
    const bool aShoots = strikeA && (!strikeB || a[*strikeA].nanos < b[*strikeB].nanos);
    const auto& shooter = aShoots ? a : b;
    const auto& watcher = aShoots ? b : a;
    const std::size_t strike = aShoots ? *strikeA : *strikeB;
    // The search starts at the strike, so a hand-off sent earlier in the log cannot close the
    // window.
    auto handOff = findFrame(shooter, strike, "sent", {kYourTurn, kKeepWatching});
    auto seenStrike = findFrame(watcher, 0, "received", {kStrike});
    auto seenHandOff = seenStrike ? findFrame(watcher, *seenStrike, "received", {kYourTurn, kKeepWatching}) : std::nullopt;
    // All four ends must be present before anything is counted, so a result with `found` false has
    // empty totals.
    if (!handOff || !seenStrike || !seenHandOff) return shot;
    countWindow(shooter, shooter[strike].nanos, shooter[*handOff].nanos, shot.shooterToService, shot.serviceToShooter);
    countWindow(watcher, watcher[*seenStrike].nanos, watcher[*seenHandOff].nanos, shot.watcherToService, shot.serviceToWatcher);
    shot.shooterSeconds = static_cast<double>(shooter[*handOff].nanos - shooter[strike].nanos) / 1e9;
    shot.found = true;
    return shot;
}

// ---------------------------------------------------------------- event latencies

EventLatencies eventLatencies(const std::vector<WireEntry>& a, const std::vector<WireEntry>& b, int code) {
    EventLatencies out;
    // Both calls add to the same `out`, with the devices' roles swapped.
    addDirection(a, b, code, out);
    addDirection(b, a, code, out);
    return out;
}

double quantile(std::vector<double>& samples, double q) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    // Rounds to the nearest rank: for 5 samples q = 0.5 gives 0.5 * 4 + 0.5 = 2.5, cut to index 2,
    // the middle one. The sort reorders the caller's vector, so `network` and `handled` no longer
    // match by index afterwards.
    auto index = static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

}  // namespace pool::bench
