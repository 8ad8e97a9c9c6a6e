// Writes one seed file per sample message for the frame fuzzer: rooms_fuzz_seeds DIR
#include "SampleMessages.h"

#include "protocol/rooms/RoomCodec.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rooms_fuzz_seeds DIR\n");
        return 2;
    }
    int n = 0;
    for (const auto& message : pool::protocol::rooms::samples::everyMessage()) {
        std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(n++), std::ios::binary);
        out.put('\x03');  // the fuzzer's chunk-size byte: reads of four bytes
        out << pool::protocol::rooms::encodeFrame(message);
        if (!out) {
            std::fprintf(stderr, "cannot write into %s\n", argv[1]);
            return 1;
        }
    }
    std::printf("%d seeds written\n", n);
    return 0;
}
