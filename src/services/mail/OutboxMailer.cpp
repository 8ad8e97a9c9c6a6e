/*
 * Delivers mail by writing each formatted message to a hidden temporary file in the outbox folder,
 * flushing it, and renaming it to its final name. The stamp's id names both files, so the log
 * line, the file and the Message-ID can be matched. Failures before or during the rename throw
 * MailError.
 */
#include "services/mail/OutboxMailer.h"

#include <fcntl.h>
#include <sodium.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pool::services::mail {

namespace {

void writeDurably(const std::filesystem::path& file, const std::string& text) {
    // O_EXCL refuses an existing name, so an earlier message is not overwritten; mode 0600 keeps
    // other users out from the start.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw MailError("cannot create " + file.string() + ": " + std::strerror(errno));
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        std::filesystem::remove(file);
        throw MailError("cannot write " + file.string());
    }
}

// Flushes the folder entry itself, which fsync on the file does not cover. The message is already
// in place by then, so a failure here is not reported.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

OutboxMailer::OutboxMailer(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (sodium_init() < 0) throw MailError("libsodium failed to initialise");
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) throw MailError("cannot create the mail outbox " + folder_.string() + ": " + error.message());
    ::chmod(folder_.c_str(), 0700);
}

void OutboxMailer::send(const MailMessage& message) {
    auto stamp = stampNow();
    const std::string& id = stamp.id;
    std::string text = formatMessage(message, stamp.unixTime, id + "@pool-server");
    // Written under a temporary name and renamed, so a reader of the outbox sees whole files only.
    auto temporary = folder_ / ("." + id + ".tmp");
    auto final = folder_ / (id + ".eml");
    writeDurably(temporary, text);
    std::error_code error;
    std::filesystem::rename(temporary, final, error);
    if (error) {
        std::filesystem::remove(temporary);
        throw MailError("cannot move the message into the outbox: " + error.message());
    }
    syncFolder(folder_);
    spdlog::info("mail: message {} put into the outbox", id);
}

}  // namespace pool::services::mail
