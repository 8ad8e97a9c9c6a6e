/*
 * Keeps passwords in the desktop keyring through libsecret's synchronous calls, which block the
 * calling thread until the service answers. store, lookup and erase name an item by the same
 * schema and "key" attribute, so they have to agree on both to find each other's entries. Errors
 * arrive as a GError, which takeMessage turns into the failure text and frees.
 */
#include "SecretServiceBackend.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <string>

namespace pool::engine {

namespace {

// Every password of the game is one item of this schema, told apart by its "key" attribute.
const SecretSchema kSchema = {
    "pool.game.Password",
    SECRET_SCHEMA_NONE,
    {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr};

// Takes over a GError: its message, or a default, and frees it.
std::string takeMessage(GError* error, const char* what) {
    // The message belongs to the GError, so it is copied before the error is freed.
    std::string message = error && error->message ? error->message : what;
    if (error) g_error_free(error);
    return message;
}

}  // namespace

// Looks only at the environment: a set, non-empty address counts as configured, and no connection
// is tried. A bus without a working keyring shows up later as a failed call.
bool SecretServiceBackend::sessionBusConfigured() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address;
}

CredentialOutcome SecretServiceBackend::store(std::string_view key, const log::Secret& secret) {
    // A string_view need not end in NUL, so the key is copied into a string for the C call.
    std::string name(key);
    std::string label = "pool: " + name;
    GError* error = nullptr;
    // The attribute list is variadic and ends at the null char pointer; without it the call would
    // read past its arguments. Storing under attributes that already exist replaces that item.
    gboolean stored = secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                 secret.reveal().c_str(), nullptr, &error, "key",
                                                 name.c_str(), static_cast<char*>(nullptr));
    if (!stored || error)
        return CredentialOutcome::failure(takeMessage(error, "the keyring refused the password"));
    return {};
}

CredentialLookup SecretServiceBackend::lookup(std::string_view key) {
    std::string name(key);
    GError* error = nullptr;
    gchar* password = secret_password_lookup_sync(&kSchema, nullptr, &error, "key", name.c_str(),
                                                  static_cast<char*>(nullptr));
    CredentialLookup result;
    // A null password alone is ambiguous, so the error is checked first: null without an error
    // means no such item, which is returned as a success with no secret.
    if (error) {
        result.outcome = CredentialOutcome::failure(takeMessage(error, "lookup failed"));
        if (password) secret_password_free(password);
        return result;
    }
    if (password) {
        result.secret.emplace(password);
        secret_password_free(password);  // wipes the copy libsecret made
    }
    return result;
}

CredentialOutcome SecretServiceBackend::erase(std::string_view key) {
    std::string name(key);
    GError* error = nullptr;
    // The returned flag is false when nothing was removed, so it is ignored and only the error
    // decides; that makes erasing an absent key a success.
    secret_password_clear_sync(&kSchema, nullptr, &error, "key", name.c_str(), static_cast<char*>(nullptr));
    if (error) return CredentialOutcome::failure(takeMessage(error, "clear failed"));
    return {};
}

}  // namespace pool::engine
