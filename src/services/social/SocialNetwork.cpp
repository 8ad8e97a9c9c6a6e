/*
 * Creates users, checks their passwords, and issues and resolves access tokens. Signing in is a
 * password check followed by issueToken; later requests bring the token back to userOfToken, which
 * finds the user through the token's hash. The store is handed hashes of passwords and tokens,
 * while the token itself goes to the caller alone. Input is checked for shape before it reaches
 * the hasher or the store.
 */
#include "services/social/SocialNetwork.h"

#include "services/auth/PasswordHasher.h"
#include "services/auth/SecretTokens.h"
#include "services/http/HttpError.h"
#include "services/storage/ServiceClock.h"

#include <sodium.h>

#include <algorithm>

namespace pool::services::social {

namespace {

constexpr std::size_t kTokenMax = 128;

http::HttpError invalid(const std::string& message) { return http::HttpError(400, "InvalidParams", message); }

void requireUserName(const std::string& name) {
    bool valid = !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' ||
               c == '-';
    });
    if (!valid) throw invalid("'userName' must be 1 to 64 letters, digits, '.', '_' or '-'");
}

// Any bytes from 0x20 up are accepted, so names in UTF-8 work; the cast keeps their high bytes
// from counting as negative.
void requireFirstName(const std::string& firstName) {
    bool valid = !firstName.empty() && firstName.size() <= 64 &&
                 std::none_of(firstName.begin(), firstName.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (!valid) throw invalid("'firstName' must be 1 to 64 bytes without control characters");
}

// The minimum differs by caller: 6 for a new user, 1 at sign-in. A password of three characters is
// thus a 400 when creating a user, but just a wrong password (401) when signing in.
void requirePassword(const std::string& password, std::size_t min) {
    if (password.size() < min || password.size() > 128)
        throw invalid("'password' must have " + std::to_string(min) + " to 128 characters");
}

// 15 decimal digits without a leading zero, the shape of the real network's ids.
std::string newUserId() {
    // randombytes_uniform(9) yields 0 to 8, so the first digit is '1' to '9'; the loop adds the
    // other 14.
    std::string id(1, static_cast<char>('1' + randombytes_uniform(9)));
    while (id.size() < 15) id += static_cast<char>('0' + randombytes_uniform(10));
    return id;
}

}  // namespace

SocialNetwork::SocialNetwork(SocialStore& store, PasswordHasher& hasher, const ServiceClock& clock,
                             std::int64_t tokenTtlSeconds)
    : store_(store), hasher_(hasher), clock_(clock), tokenTtl_(tokenTtlSeconds) {}

std::string SocialNetwork::addUser(const std::string& name, const std::string& password, const std::string& firstName) {
    requireUserName(name);
    requirePassword(password, 6);
    requireFirstName(firstName);
    if (store_.userByName(name)) throw http::HttpError(409, "NameNotAvailable", "this user name is taken");
    // Hashing happens between the lookup above and this insert, so the store may still give no id;
    // that ends in the same 409. newUserId is passed as a function, leaving it to the store to
    // draw the id.
    auto id = store_.addUser(name, hasher_.hash(password), firstName, newUserId, clock_.nowSeconds());
    if (!id) throw http::HttpError(409, "NameNotAvailable", "this user name is taken");
    return *id;
}

SocialSignIn SocialNetwork::signIn(const std::string& name, const std::string& password) {
    return issueToken(checkPassword(name, password).userId);
}

SocialUser SocialNetwork::checkPassword(const std::string& name, const std::string& password) {
    requireUserName(name);
    requirePassword(password, 1);
    auto user = store_.userByName(name);
    bool matches = false;
    // Unknown names go through the hasher too, so a busy hasher gives 503 in both cases, and a
    // failed check ends in the same 401 whichever part was wrong.
    try {
        if (user) matches = hasher_.verify(user->passwordHash, password);
        else hasher_.verifyNothing(password);
    } catch (const PasswordHasherBusy&) {
        throw http::HttpError(503, "ServerBusy", "too many sign-ins at once; try again in a moment", 1);
    }
    if (!matches) throw http::HttpError(401, "InvalidCredentials", "wrong user name or password");
    // The user is present here: matches can only become true when one was found.
    return *user;
}

SocialSignIn SocialNetwork::issueToken(const std::string& userId) {
    std::string token = randomToken();
    // Read once, so the stored and the returned expiry agree: at 1000 with a lifetime of 3600 both
    // are 4600.
    std::int64_t now = clock_.nowSeconds();
    store_.addToken(sha256Hex(token), userId, now + tokenTtl_, now);
    return {token, userId, now + tokenTtl_};
}

std::optional<SocialUser> SocialNetwork::userOfToken(const std::string& accessToken) {
    // Tokens of impossible length are turned away before any hashing or lookup.
    if (accessToken.empty() || accessToken.size() > kTokenMax) return std::nullopt;
    auto userId = store_.tokenUser(sha256Hex(accessToken), clock_.nowSeconds());
    if (!userId) return std::nullopt;
    return store_.userById(*userId);
}

}  // namespace pool::services::social
