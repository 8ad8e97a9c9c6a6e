/*
 * Builds a complete PNG file in memory: the signature, then the IHDR, IDAT and IEND chunks in that
 * order. The pixel rows are gathered into one buffer and compressed in a single zlib call, so
 * memory briefly holds the raw and the compressed picture together.
 */
#include "services/pictures/PngEncoder.h"

#include <zlib.h>

#include <stdexcept>

namespace pool::services::pictures {

namespace {

void appendBigEndian(std::string& out, std::uint32_t value) {
    // Most significant byte first, as PNG requires: 258 becomes the bytes 0, 0, 1, 2.
    out += static_cast<char>(value >> 24);
    out += static_cast<char>(value >> 16);
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value);
}

// A chunk: length, type, data, and the CRC of type and data.
void appendChunk(std::string& out, const char type[4], const std::string& data) {
    // The length counts the data alone, without the type or the CRC.
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    auto crc = crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

std::string header(const RgbPicture& picture) {
    std::string data;
    appendBigEndian(data, static_cast<std::uint32_t>(picture.width));
    appendBigEndian(data, static_cast<std::uint32_t>(picture.height));
    data += '\x08';  // bit depth
    data += '\x02';  // colour type: RGB
    data += '\0';    // deflate
    data += '\0';    // adaptive filtering
    data += '\0';    // no interlace
    return data;
}

// Each row starts with its filter byte (0: none).
std::string compressedRows(const RgbPicture& picture) {
    std::string raw;
    std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    // A picture 2 wide and 3 high needs (6 + 1) * 3 = 21 bytes.
    raw.reserve((rowBytes + 1) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(&picture.pixels[y * rowBytes]), rowBytes);
    }
    // compressBound gives the worst-case size; compress2 then replaces it with the real one, to
    // which the output is cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 6) != Z_OK)
        throw std::runtime_error("zlib failed to compress a picture");
    out.resize(size);
    return out;
}

}  // namespace

std::string encodePng(const RgbPicture& picture) {
    // PNG does not allow a zero width or height.
    if (picture.width <= 0 || picture.height <= 0) throw std::invalid_argument("empty picture");
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header(picture));
    appendChunk(png, "IDAT", compressedRows(picture));
    appendChunk(png, "IEND", "");
    return png;
}

}  // namespace pool::services::pictures
