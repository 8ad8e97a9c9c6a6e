/*
 * Turns an image into a cache file and back, refusing a file that is damaged or was painted by
 * another version. The file is one text line (magic word, version, width, height, checksum in hex)
 * followed by the raw pixels. openPictureFile does the checks that need only the header and the
 * file size; readPictureFile goes on to load the pixels and compare their checksum, while
 * readPictureFileSize stops before them. Failures come back as a status with a message.
 */
#include "game/assets/PictureFile.h"

#include "game/assets/CacheFileFields.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <variant>

namespace pool::game::assets {

namespace {

constexpr std::string_view kMagic = "pool-picture";
constexpr int kMaxSide = 8192;

// Why a file is refused: it is not whole or not a picture file.
std::string damaged(std::string why) { return "damaged: " + std::move(why); }

}  // namespace

// `version` must hold no blank or newline, since the reader splits the header at those. A 256 x
// 128 image gives 131072 bytes of pixels after the header.
std::string encodePictureFile(const engine::Image& image, std::string_view version) {
    const auto& pixels = image.bytes();
    char sum[17];
    // A 64-bit number has at most 16 hex digits, so this cannot run out of room. to_chars writes
    // no terminator, hence the append up to `end`.
    auto [end, error] = std::to_chars(sum, sum + 16, cacheChecksum(pixels.data(), pixels.size()), 16);
    (void)error;
    std::string file;
    file.reserve(pixels.size() + 128);
    file.append(kMagic).append(" ").append(version);
    file.append(" " + std::to_string(image.width()) + " " + std::to_string(image.height()) + " ");
    file.append(sum, end).append("\n");
    file.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
    return file;
}

namespace {

constexpr std::size_t kLongestHeader = 256;

struct Header {
    int width = 0, height = 0;
    std::uint64_t checksum = 0;
    std::size_t length = 0;  // of the header line with its newline
    // The cast comes first so that the product is worked out in size_t and not in int.
    std::size_t pixelBytes() const { return static_cast<std::size_t>(width) * height * 4; }
};

// The header at the start of `bytes`, or why there is none.
std::variant<Header, std::string> readHeader(std::string_view bytes, std::string_view version) {
    const auto newline = bytes.find('\n');
    if (newline == std::string_view::npos || newline > kLongestHeader) return damaged("no header");
    std::string_view header = bytes.substr(0, newline);
    if (nextHeaderField(header) != kMagic) return damaged("not a picture file");
    // Compared before the numbers are parsed, so a file from another version is reported as stale
    // even if the rest of its header differs.
    if (std::string_view painted = nextHeaderField(header); painted != version)
        return "stale: painted by version " + std::string(painted);
    Header h;
    // The || runs left to right and stops at the first failure, which keeps the fields in file
    // order. Anything left over after the checksum is refused too.
    if (!parseHeaderNumber(nextHeaderField(header), h.width) || !parseHeaderNumber(nextHeaderField(header), h.height) ||
        !parseHeaderNumber(nextHeaderField(header), h.checksum, 16) || !header.empty())
        return damaged("bad header");
    // Must come before pixelBytes is used: it rules out negative sides and limits the pixels to
    // 8192 x 8192 x 4 bytes.
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) return damaged("bad size");
    h.length = newline + 1;
    return h;
}

// Opens `file` and reads its header; `in` is left at the first pixel when the status is Ok.
PictureFileLoad openPictureFile(std::ifstream& in, const std::filesystem::path& file, std::string_view version,
                                Header& h) {
    using Status = PictureFileLoad::Status;
    in.open(file, std::ios::binary);
    if (!in.is_open()) {
        // Copied at once, because later library calls may change errno.
        const int error = errno;
        return {error == ENOENT ? Status::Missing : Status::Unreadable, std::nullopt, std::strerror(error)};
    }
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(file, sizeError);
    if (sizeError) return {Status::Unreadable, std::nullopt, sizeError.message()};
    // One byte more than kLongestHeader, so a newline at the last allowed position is still read.
    // The file size caps it, so a short file does not count as a read error.
    std::string start(std::min<std::uintmax_t>(size, kLongestHeader + 1), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    if (!in) return {Status::Unreadable, std::nullopt, "read error"};
    auto header = readHeader(start, version);
    if (auto* refused = std::get_if<std::string>(&header)) return {Status::Refused, std::nullopt, std::move(*refused)};
    h = std::get<Header>(header);
    // Catches missing or extra bytes before readPictureFile allocates an image of the size the
    // header claims.
    if (size != h.length + h.pixelBytes()) return {Status::Refused, std::nullopt, "damaged: wrong length"};
    // The read above usually ran on into the pixels, so go back to the first one.
    in.seekg(static_cast<std::streamoff>(h.length));
    return {Status::Ok, std::nullopt, {}, h.width, h.height};
}

}  // namespace

PictureFileLoad readPictureFile(const std::filesystem::path& file, std::string_view version) {
    using Status = PictureFileLoad::Status;
    std::ifstream in;
    Header h;
    PictureFileLoad load = openPictureFile(in, file, version, h);
    if (load.status != Status::Ok) return load;
    engine::Image image(h.width, h.height);
    in.read(reinterpret_cast<char*>(image.bytes().data()), static_cast<std::streamsize>(h.pixelBytes()));
    if (!in) return {Status::Unreadable, std::nullopt, "read error"};
    // Covers the pixels only; the header is guarded by its own checks.
    if (cacheChecksum(image.bytes().data(), h.pixelBytes()) != h.checksum)
        return {Status::Refused, std::nullopt, "damaged: checksum mismatch"};
    load.image = std::move(image);
    return load;
}

// Ok means that the header and the file length agree. The pixels are not read, so readPictureFile
// may still refuse the same file.
PictureFileLoad readPictureFileSize(const std::filesystem::path& file, std::string_view version) {
    std::ifstream in;
    Header h;
    return openPictureFile(in, file, version, h);
}

}  // namespace pool::game::assets
