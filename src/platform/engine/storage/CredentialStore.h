#pragma once
// Protected credential storage: one password per key (the e-mail login's password). Kept in the
// desktop keyring through the Secret Service; when no keyring answers (no D-Bus session, or an
// error) it falls back, for the rest of the process, to a file readable only by the user, and
// says so once in the log. A password found in that file once the keyring answers again moves
// into the keyring. Passwords travel as log::Secret and never reach the log.

#include "CredentialBackend.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace pool::engine {

class CredentialStore {
public:
    /// The Secret Service if this process has a D-Bus session, with dataFolder/credentials as
    /// the fallback.
    static CredentialStore forUser(const std::filesystem::path& dataFolder);

    /// `primary` may be null (no keyring at all); `fallback` must not be.
    CredentialStore(std::unique_ptr<CredentialBackend> primary, std::unique_ptr<CredentialBackend> fallback);

    /// Keeps the password under key, replacing an older one; false, with a log line, on failure.
    bool storePassword(std::string_view key, const log::Secret& password);
    /// The password kept under key, if any.
    std::optional<log::Secret> password(std::string_view key);
    /// Forgets the password kept under key (everywhere it might be).
    bool deletePassword(std::string_view key);

    /// True once the fallback file is in use.
    bool usingFallback() const { return !primary_ || primaryFailed_; }

private:
    CredentialBackend* workingPrimary() { return usingFallback() ? nullptr : primary_.get(); }
    void giveUpPrimary(const std::string& why);
    void announceFallback();
    std::optional<log::Secret> adoptFromFallback(std::string_view key);

    std::unique_ptr<CredentialBackend> primary_;
    std::unique_ptr<CredentialBackend> fallback_;
    bool primaryFailed_ = false;
    bool fallbackAnnounced_ = false;
};

}  // namespace pool::engine
