#pragma once
// Passwords in the desktop keyring through the Secret Service D-Bus API (libsecret).

#include "CredentialBackend.h"

namespace pool::engine {

class SecretServiceBackend : public CredentialBackend {
public:
    /// True when this process has a D-Bus session to ask; without one libsecret could try to
    /// launch a bus of its own, which we never want.
    static bool sessionBusConfigured();

    std::string describe() const override { return "the Secret Service"; }
    CredentialOutcome store(std::string_view key, const log::Secret& secret) override;
    CredentialLookup lookup(std::string_view key) override;
    CredentialOutcome erase(std::string_view key) override;
};

}  // namespace pool::engine
