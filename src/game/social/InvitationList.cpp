/*
 * Keeps the invited friends' ids in a plain text file that is read and replaced as a whole.
 * Reading is forgiving: it accepts every line that looks like an id, counts the rest and reports
 * damage beside the ids instead of failing. Writing does not check the ids, so a caller that
 * passes anything but digits gets a file the next read calls damaged.
 */
#include "game/social/InvitationList.h"

#include "platform/engine/core/Log.h"
#include "platform/engine/storage/AtomicFile.h"

#include <algorithm>

namespace pool::game {

namespace {

constexpr std::size_t kMaxIdLength = 64;

// Social-network ids are digits; anything else on a line is damage, not an id.
bool isSocialId(const std::string& line) {
    return !line.empty() && line.size() <= kMaxIdLength &&
           std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Copies instead of moving, so the original stays where the next read expects it. An earlier copy
// is overwritten, and a failure is only logged because the ids already read are still good.
void keepAside(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::copy_file(file, file.string() + ".damaged", std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) log::warn("inbox: the damaged {} could not be copied aside: {}", file.filename().string(), error.message());
}

}  // namespace

std::filesystem::path invitationListPath(const std::filesystem::path& dataFolder) {
    return dataFolder / kInvitationListFile;
}

InvitationListRead readInvitationList(const std::filesystem::path& file) {
    InvitationListRead read;
    auto contents = engine::readWholeFile(file);
    if (contents.status == engine::FileContents::Status::Missing) return read;
    if (contents.status == engine::FileContents::Status::Failed) {
        log::warn("inbox: {} cannot be read ({}); the invited friends are not known", file.filename().string(),
                  contents.error);
        // An unreadable file also counts as damaged, which lets the caller tell it from a missing
        // one; both give no ids.
        read.damaged = true;
        return read;
    }
    std::size_t start = 0, dropped = 0;
    const std::string& bytes = contents.bytes;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        // A last line without a line feed still counts. For "12\r\nab\n7" the ids are 12 and 7,
        // and "ab" is the one dropped line; blank lines are neither kept nor counted.
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (isSocialId(line)) read.ids.push_back(line);
        else if (!line.empty()) ++dropped;
        start = end + 1;
    }
    if (dropped > 0) {
        read.damaged = true;
        log::warn("inbox: {} is damaged: {} line(s) were not ids and are left out; {} id(s) kept",
                  file.filename().string(), dropped, read.ids.size());
        keepAside(file);
    }
    return read;
}

// An empty list writes an empty file, which reads back as no ids and no damage.
bool writeInvitationList(const std::filesystem::path& file, const std::vector<std::string>& ids) {
    std::string contents;
    for (const auto& id : ids) contents += id + "\n";
    return engine::writeFileAtomically(file, contents);
}

}  // namespace pool::game
