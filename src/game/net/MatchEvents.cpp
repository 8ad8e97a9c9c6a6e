/*
 * Sends match events through the room client and checks the payloads of received ones. Both raise
 * functions end in send, which logs and gives up when there is no client or the client refuses the
 * event. Only the immediate variant flushes, and only after the event was accepted.
 */
#include "game/net/MatchEvents.h"

#include "game/net/MatchRoom.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/Log.h"
#include "platform/rooms/RoomClient.h"

namespace pool::game {

namespace {

void send(MatchEvent code, const EventPayload& payload, bool flush) {
    rooms::RoomClient* room = matchRoomClient();
    if (!room) {
        log::debug("match event {} not sent: no room connection", static_cast<int>(code));
        return;
    }
    if (!room->raiseEvent(static_cast<std::uint8_t>(code), payload))
        log::debug("match event {} not sent: not in a room", static_cast<int>(code));
    else if (flush)
        room->sendNow();
}

}  // namespace

void raiseMatchEvent(MatchEvent code, EventPayload payload) {
    if (GameManager::Instance().offlineMode) return;
    send(code, payload, false);
}

void raiseMatchEventNow(MatchEvent code, EventPayload payload) { send(code, payload, true); }

const char* payloadKind(const EventPayload& payload) {
    // Visits the value actually held, so an event without a payload is reported as "none".
    return std::visit([](const auto& value) { return payloadKindOf<std::decay_t<decltype(value)>>(); }, payload);
}

void logWrongPayload(std::uint8_t code, const char* expected, const EventPayload& payload) {
    log::warn("match event {} dropped: its payload is a {}, not a {}", static_cast<int>(code), payloadKind(payload),
              expected);
}

std::optional<std::vector<engine::Vector3>> vectorArrayOf(std::uint8_t code, const EventPayload& payload,
                                                          std::size_t length) {
    auto array = payloadAs<std::vector<engine::Vector3>>(code, payload);
    // payloadAs has already logged the wrong kind, so nothing more is written here.
    if (!array) return std::nullopt;
    // The length must match exactly: with 15 expected, 14 or 16 vectors drop the event, and
    // callers can index the result up to length.
    if (array->size() != length) {
        log::warn("match event {} dropped: {} vectors instead of {}", static_cast<int>(code), array->size(), length);
        return std::nullopt;
    }
    return array;
}

}  // namespace pool::game
