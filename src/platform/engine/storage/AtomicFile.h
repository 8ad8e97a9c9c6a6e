#pragma once
// Whole-file reads and crash-safe whole-file writes: a write goes to a temporary file in the same
// folder, is flushed to the disk and then renamed over the old file, so a crash at any point
// leaves either the old file or the new one, never a torn mix.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace pool::engine {

/// Points inside a write where a test can simulate a crash.
struct AtomicWriteHooks {
    /// Runs after the temporary file is complete and flushed, just before the rename.
    std::function<void()> beforeRename;
};

/// Replaces `file` with `contents` atomically; the new file is readable only by the user.
/// False, with a log line naming the file (never the contents), when any step fails; the old
/// file is then untouched.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         const AtomicWriteHooks& hooks = {});

/// The same without waiting for the disk: for a cache file, whose reader catches one torn by a
/// crash (by a checksum) and makes it again. Another process sees the old file or the new one.
bool replaceCacheFile(const std::filesystem::path& file, std::string_view contents);

/// The result of reading a whole file.
struct FileContents {
    enum class Status { Ok, Missing, Failed };
    Status status = Status::Missing;
    std::string bytes;
    std::string error;  // why it failed
};

/// Reads the whole file.
FileContents readWholeFile(const std::filesystem::path& file);

}  // namespace pool::engine
