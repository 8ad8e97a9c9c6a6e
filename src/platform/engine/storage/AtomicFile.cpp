/*
 * Replaces whole files through a temporary neighbour and a rename, and reads whole files into
 * memory. Both public writers go through replaceFile, which fills the temporary file, runs the
 * hook, renames and, when flushing, syncs the folder. The order matters: data must be complete
 * before the rename makes it visible under the real name. Failures before the rename remove the
 * temporary file and leave the old file as it was.
 */
#include "AtomicFile.h"

#include "platform/engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace pool::engine {

namespace {

std::string lastError() {
    return std::strerror(errno);
}

// write() may take fewer bytes than it was given, so the view shrinks by what was accepted: 10
// bytes with 4 written leaves 6 for the next pass. An interrupted call is retried; empty input
// succeeds without a write.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The rename is only durable once the folder's entry is on the disk too.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes (and flushes) the temporary file; false leaves errno set.
bool fillTemporary(int fd, std::string_view contents, bool flush) {
    return writeAll(fd, contents) && (!flush || ::fsync(fd) == 0);
}

bool replaceFile(const std::filesystem::path& file, std::string_view contents, const AtomicWriteHooks& hooks,
                 bool flush) {
    std::string pattern = file.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp overwrites the X's in place, so it needs a writable, NUL-terminated buffer, and
    // name then holds the path that the rename and unlink use. The file must share the target's
    // folder because rename cannot cross file systems.
    int fd = ::mkostemp(name.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) {
        log::error("storage: cannot create a temporary file beside {}: {}", file.string(), lastError());
        return false;
    }
    bool filled = fillTemporary(fd, contents, flush);
    // Taken before close() runs, since that call may change errno.
    std::string fillError = filled ? "" : lastError();
    // close() can report a late write error, so it counts as a failed fill; an earlier error keeps
    // its own message.
    if (::close(fd) != 0 && filled) {
        filled = false;
        fillError = lastError();
    }
    if (!filled) {
        log::error("storage: cannot write {}: {}", file.string(), fillError);
        ::unlink(name.data());
        return false;
    }
    if (hooks.beforeRename) hooks.beforeRename();
    if (::rename(name.data(), file.c_str()) != 0) {
        log::error("storage: cannot replace {}: {}", file.string(), lastError());
        ::unlink(name.data());
        return false;
    }
    // A bare file name has an empty parent path, which open() would reject, so "." stands in for
    // it.
    if (flush) syncFolder(file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path());
    return true;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         const AtomicWriteHooks& hooks) {
    return replaceFile(file, contents, hooks, true);
}

bool replaceCacheFile(const std::filesystem::path& file, std::string_view contents) {
    return replaceFile(file, contents, {}, false);
}

FileContents readWholeFile(const std::filesystem::path& file) {
    FileContents result;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        bool missing = errno == ENOENT;
        result.status = missing ? FileContents::Status::Missing : FileContents::Status::Failed;
        result.error = lastError();
        return result;
    }
    // One read of the known size: large files (painted pictures) come in one copy.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // A size of 0 or -1 gives no usable length, so the stream is drained to its end instead; an
    // empty file ends as Ok with no bytes.
    if (size > 0) {
        result.bytes.resize(static_cast<std::size_t>(size));
        in.read(result.bytes.data(), size);
        // A short read sets eofbit and failbit but not badbit. Setting it here, for example when
        // 100 of 120 bytes arrive, lets the check below report a failure.
        if (in.gcount() != size) in.setstate(std::ios::badbit);
    } else {
        result.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (in.bad()) {
        result.status = FileContents::Status::Failed;
        result.error = "read error";
        result.bytes.clear();
        return result;
    }
    result.status = FileContents::Status::Ok;
    return result;
}

}  // namespace pool::engine
