#pragma once
// One place that keeps passwords, one per key: the Secret Service or the private file.

#include "platform/engine/core/Log.h"

#include <optional>
#include <string>
#include <string_view>

namespace pool::engine {

/// The answer of a backend: ok, or the reason it failed (never containing the secret).
struct CredentialOutcome {
    bool ok = true;
    std::string error;
    static CredentialOutcome failure(std::string why) { return {false, std::move(why)}; }
};

/// A lookup: ok with or without a secret, or a failure.
struct CredentialLookup {
    CredentialOutcome outcome;
    std::optional<log::Secret> secret;
};

class CredentialBackend {
public:
    virtual ~CredentialBackend() = default;
    /// A short name for log lines ("Secret Service", "private file ...").
    virtual std::string describe() const = 0;
    virtual CredentialOutcome store(std::string_view key, const log::Secret& secret) = 0;
    virtual CredentialLookup lookup(std::string_view key) = 0;
    /// Removing a key that is not there is a success.
    virtual CredentialOutcome erase(std::string_view key) = 0;
};

}  // namespace pool::engine
