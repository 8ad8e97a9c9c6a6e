/*
 * Keeps passwords in a primary backend while that works and in a fallback backend otherwise. The
 * public calls ask workingPrimary() first; if the primary reports an error there, giveUpPrimary()
 * retires it and the same call carries on with the fallback. Reading through a working primary can
 * also move a password out of the fallback. The two flags, for the retired primary and the
 * announced fallback, are set once and not reset, so the switch lasts as long as the object.
 */
#include "CredentialStore.h"

#include "FileCredentialBackend.h"
#include "SecretServiceBackend.h"

#include <cassert>

namespace pool::engine {

namespace {
constexpr const char* kFallbackFileName = "credentials";
}  // namespace

CredentialStore CredentialStore::forUser(const std::filesystem::path& dataFolder) {
    std::unique_ptr<CredentialBackend> primary;
    // Without a session bus primary stays null, which makes usingFallback() true from the first
    // call.
    if (SecretServiceBackend::sessionBusConfigured()) primary = std::make_unique<SecretServiceBackend>();
    return CredentialStore(std::move(primary),
                           std::make_unique<FileCredentialBackend>(dataFolder / kFallbackFileName));
}

CredentialStore::CredentialStore(std::unique_ptr<CredentialBackend> primary,
                                 std::unique_ptr<CredentialBackend> fallback)
    : primary_(std::move(primary)), fallback_(std::move(fallback)) {
    assert(fallback_ && "a credential store needs its fallback");
}

void CredentialStore::announceFallback() {
    if (fallbackAnnounced_) return;
    fallbackAnnounced_ = true;
    log::warn("credentials: no keyring answers; passwords are kept in {}, readable only by this user",
              fallback_->describe());
}

// Needs a non-null primary_, which callers have because they got it from workingPrimary(). From
// here on workingPrimary() returns null.
void CredentialStore::giveUpPrimary(const std::string& why) {
    primaryFailed_ = true;
    log::info("credentials: {} failed: {}", primary_->describe(), why);
}

bool CredentialStore::storePassword(std::string_view key, const log::Secret& password) {
    if (CredentialBackend* primary = workingPrimary()) {
        CredentialOutcome outcome = primary->store(key, password);
        if (outcome.ok) return true;
        giveUpPrimary(outcome.error);
    }
    announceFallback();
    CredentialOutcome outcome = fallback_->store(key, password);
    if (!outcome.ok) log::error("credentials: cannot keep the password for {}: {}", key, outcome.error);
    return outcome.ok;
}

// Runs when the primary answered but had no entry for the key. The order is store, then erase:
// stopping between the two leaves two copies rather than none. Whichever step fails, the caller
// still gets the password that was read, and the primary stays in use even if it refused the
// store.
std::optional<log::Secret> CredentialStore::adoptFromFallback(std::string_view key) {
    CredentialLookup old = fallback_->lookup(key);
    if (!old.outcome.ok || !old.secret) return std::nullopt;
    if (CredentialOutcome stored = primary_->store(key, *old.secret); !stored.ok) {
        log::warn("credentials: cannot move the password for {} into {} ({}); it stays in {}", key,
                  primary_->describe(), stored.error, fallback_->describe());
        return old.secret;
    }
    if (CredentialOutcome erased = fallback_->erase(key); !erased.ok) {
        log::warn("credentials: the password for {} is now in {}, but its old copy stays in {} ({})", key,
                  primary_->describe(), fallback_->describe(), erased.error);
        return old.secret;
    }
    log::info("credentials: moved the password for {} from {} into {}", key, fallback_->describe(),
              primary_->describe());
    return old.secret;
}

std::optional<log::Secret> CredentialStore::password(std::string_view key) {
    if (CredentialBackend* primary = workingPrimary()) {
        CredentialLookup lookup = primary->lookup(key);
        // An entry in the primary wins over one in the fallback, which is consulted here only when
        // the primary has none.
        if (lookup.outcome.ok) return lookup.secret ? std::move(lookup.secret) : adoptFromFallback(key);
        giveUpPrimary(lookup.outcome.error);
    }
    announceFallback();
    CredentialLookup lookup = fallback_->lookup(key);
    if (!lookup.outcome.ok)
        log::error("credentials: cannot read the password for {}: {}", key, lookup.outcome.error);
    return std::move(lookup.secret);
}

// Success needs both places to be clear: if the primary fails, the result stays false even when
// the fallback erases its copy.
bool CredentialStore::deletePassword(std::string_view key) {
    bool erased = true;
    if (CredentialBackend* primary = workingPrimary()) {
        CredentialOutcome outcome = primary->erase(key);
        if (!outcome.ok) {
            giveUpPrimary(outcome.error);
            erased = false;  // the keyring may still hold it
        }
    }
    // Asked again after the erase above, because a primary that failed a moment ago has just
    // turned the fallback on.
    if (usingFallback()) announceFallback();
    // The file may hold a copy from a run without a keyring: it goes too.
    CredentialOutcome outcome = fallback_->erase(key);
    if (!outcome.ok) {
        log::error("credentials: cannot forget the password for {}: {}", key, outcome.error);
        erased = false;
    }
    return erased;
}

}  // namespace pool::engine
