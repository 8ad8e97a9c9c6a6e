#pragma once
// Passwords in a file readable only by the user (mode 0600, in a 0700 folder): the fallback
// where no keyring answers. Written atomically like the preferences.

#include "AtomicFile.h"
#include "CredentialBackend.h"

#include <filesystem>
#include <map>

namespace pool::engine {

class FileCredentialBackend : public CredentialBackend {
public:
    explicit FileCredentialBackend(std::filesystem::path file, AtomicWriteHooks hooks = {});

    std::string describe() const override;
    CredentialOutcome store(std::string_view key, const log::Secret& secret) override;
    CredentialLookup lookup(std::string_view key) override;
    CredentialOutcome erase(std::string_view key) override;

    const std::filesystem::path& file() const { return file_; }

private:
    using Entries = std::map<std::string, std::string, std::less<>>;

    /// Reads the file afresh, so that two game processes do not overwrite each other's keys.
    CredentialOutcome read(Entries& entries) const;
    CredentialOutcome write(const Entries& entries) const;
    void tightenPermissions() const;

    std::filesystem::path file_;
    AtomicWriteHooks hooks_;
};

}  // namespace pool::engine
