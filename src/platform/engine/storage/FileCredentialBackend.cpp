/*
 * Stores passwords as two-field records, key then secret, in one text file. Nothing is cached
 * between calls: store, lookup and erase each load the file into a fresh map through read(), and
 * the two that change something write the whole map back. A read failure ends the call before any
 * write, so an unreadable file is not replaced by a nearly empty one.
 */
#include "FileCredentialBackend.h"

#include "RecordText.h"
#include "StoragePaths.h"

#include <sys/stat.h>

namespace pool::engine {

namespace {
constexpr const char* kHeader = "# pool credentials, version 1: keep this file private\n";
}  // namespace

FileCredentialBackend::FileCredentialBackend(std::filesystem::path file, AtomicWriteHooks hooks)
    : file_(std::move(file)), hooks_(std::move(hooks)) {}

std::string FileCredentialBackend::describe() const {
    return "the private file " + file_.string();
}

// Checks the group and other bits: mode 0644 leaves 0044 and is reduced to 0600, while 0600 leaves
// 0 and returns early. A file that cannot be examined, such as a missing one, is left to the read
// that follows.
void FileCredentialBackend::tightenPermissions() const {
    struct stat info {};
    if (::stat(file_.c_str(), &info) != 0 || (info.st_mode & (S_IRWXG | S_IRWXO)) == 0) return;
    log::warn("credentials: {} was readable by others; making it private", file_.string());
    ::chmod(file_.c_str(), S_IRUSR | S_IWUSR);
}

CredentialOutcome FileCredentialBackend::read(Entries& entries) const {
    tightenPermissions();
    FileContents contents = readWholeFile(file_);
    // No file yet means no passwords, which is a success with an empty map; the first store relies
    // on this.
    if (contents.status == FileContents::Status::Missing) return {};
    if (contents.status == FileContents::Status::Failed)
        return CredentialOutcome::failure("cannot read " + file_.string() + ": " + contents.error);
    ParsedRecords parsed = parseRecords(contents.bytes);
    int damaged = parsed.damagedLines;
    for (Record& record : parsed.records) {
        if (record.size() == 2) {
            // If a key occurs twice, the later line wins.
            entries[record[0]] = std::move(record[1]);
        } else {
            ++damaged;
        }
    }
    if (damaged > 0)
        log::warn("credentials: {} has {} damaged lines; they are dropped", file_.string(), damaged);
    return {};
}

// Rewrites the file from the map alone, so lines that read() dropped disappear from the disk at
// this point. The folder has to exist first, as the temporary file is created inside it.
CredentialOutcome FileCredentialBackend::write(const Entries& entries) const {
    if (!ensurePrivateFolder(file_.parent_path()))
        return CredentialOutcome::failure("cannot create " + file_.parent_path().string());
    std::string text = kHeader;
    for (const auto& [key, secret] : entries) text += formatRecord({key, secret});
    if (!writeFileAtomically(file_, text, hooks_))
        return CredentialOutcome::failure("cannot write " + file_.string());
    return {};
}

CredentialOutcome FileCredentialBackend::store(std::string_view key, const log::Secret& secret) {
    Entries entries;
    if (auto outcome = read(entries); !outcome.ok) return outcome;
    entries.insert_or_assign(std::string(key), secret.reveal());
    return write(entries);
}

CredentialLookup FileCredentialBackend::lookup(std::string_view key) {
    Entries entries;
    CredentialLookup result{read(entries), std::nullopt};
    if (!result.outcome.ok) return result;
    if (auto it = entries.find(key); it != entries.end()) result.secret.emplace(it->second);
    return result;
}

CredentialOutcome FileCredentialBackend::erase(std::string_view key) {
    Entries entries;
    if (auto outcome = read(entries); !outcome.ok) return outcome;
    auto it = entries.find(key);
    // An absent key succeeds without rewriting the file, or creating one that did not exist.
    if (it == entries.end()) return {};
    entries.erase(it);
    return write(entries);
}

}  // namespace pool::engine
