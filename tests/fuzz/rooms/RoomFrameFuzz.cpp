// libFuzzer target of the room frame decoder. The first input byte picks how the rest is cut into
// reads; every frame body that comes out is decoded, and what decodes must re-encode to a frame that
// decodes to the same bytes again. A body the relay's pass-through takes must decode to the same event or ping.
//   rooms_frame_fuzz -max_len=4096 SEEDS_DIR   (SEEDS_DIR from rooms_fuzz_seeds)
#include "protocol/rooms/EventPassThrough.h"
#include "protocol/rooms/FrameDecoder.h"
#include "protocol/rooms/RoomCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace proto = pool::protocol::rooms;

namespace {

void checkPing(std::string_view body, const proto::WireLimits& limits) {
    auto token = proto::readPing(body);
    if (!token) return;
    auto decoded = proto::decodeBody(body, limits);
    if (!decoded || std::get<proto::Ping>(*decoded.message).token != *token) std::abort();
    std::string pong;
    proto::appendPong(pong, *token);
    if (pong != proto::encodeFrame(proto::Pong{*token})) std::abort();
}

void checkPassThrough(std::string_view body, const proto::WireLimits& limits) {
    checkPing(body, limits);
    auto event = proto::readRawEvent(body, limits);
    if (!event) return;
    auto decoded = proto::decodeBody(body, limits);
    if (!decoded) std::abort();
    const auto& request = std::get<proto::RaiseEvent>(*decoded.message);
    std::string relayed;
    proto::appendEventReceived(relayed, 2, *event);
    if (relayed != proto::encodeFrame(proto::EventReceived{2, request.code, request.content})) {
        // Another encoding of the same value: it must still decode to the same event.
        auto back = proto::decodeBody(std::string_view(relayed).substr(proto::kFrameHeaderBytes), limits);
        if (!back || proto::encodeFrame(*back.message) != proto::encodeFrame(proto::EventReceived{2, request.code, request.content}))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::size_t chunk = data[0] % 17 + 1;
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    proto::WireLimits limits;
    limits.maxFrameBytes = 4096;

    // The whole input as one body, too: the decoder must hold whatever it is given.
    (void)proto::decodeBody(input, limits);

    proto::FrameDecoder decoder(limits.maxFrameBytes);
    for (std::size_t at = 0; at < input.size(); at += chunk) {
        decoder.feed(input.substr(at, chunk));
        while (auto body = decoder.next()) {
            checkPassThrough(*body, limits);
            auto decoded = proto::decodeBody(*body, limits);
            if (!decoded) continue;
            std::string again = proto::encodeFrame(*decoded.message);
            auto redecoded = proto::decodeBody(std::string_view(again).substr(proto::kFrameHeaderBytes), limits);
            if (!redecoded || proto::encodeFrame(*redecoded.message) != again) std::abort();
        }
        if (decoder.failed()) break;
    }
    return 0;
}
