/*
 * Turns credentials of several kinds into a session ticket. A login checks its input, asks the
 * throttle, looks the account up and ends in `openSession`; refused credentials leave through
 * `failLogin`, which counts them before throwing. Tickets and reset tokens reach the store only as
 * SHA-256 digests, so each later lookup must hash what the client sends in the same way. Password
 * work goes through `withHasher`, placed after the cheaper checks because hashing threads are
 * scarce. The failure counters serve logins and registration together, while recovery e-mails have
 * counters of their own.
 */
#include "services/backend/Accounts.h"

#include "protocol/backend/BackendProtocol.h"
#include "services/backend/InputRules.h"
#include "services/auth/PasswordHasher.h"
#include "services/auth/SecretTokens.h"
#include "services/backend/PlayerIds.h"
#include "services/backend/SharedAttemptThrottle.h"
#include "services/backend/SocialTokenVerifier.h"
#include "services/mail/Mailer.h"
#include "services/storage/ServiceClock.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace pool::services::backend {

namespace error = protocol::backend::error;

namespace {

// Upper bound for session tickets and reset tokens alike. `randomToken` makes 43 characters, so
// genuine ones fit easily and longer input is turned away without being hashed.
constexpr std::size_t kTicketMax = 128;

std::string addressKey(const std::string& address) { return "address:" + address; }

// Runs a password hash or check, answering 503 when too many already wait for one.
template <typename F>
auto withHasher(F&& f) {
    try {
        return f();
    } catch (const PasswordHasherBusy&) {
        throw ApiError(503, error::kServerBusy, "too many logins at once; try again in a moment", 1);
    }
}

std::string recoveryBody(const std::string& link, std::int64_t ttlSeconds) {
    return "Hello,\n\n"
           "someone asked to reset the password of the Pool account of this e-mail address.\n"
           "To choose a new password, open this link within " +
           std::to_string(std::max<std::int64_t>(1, ttlSeconds / 60)) +
           " minutes:\n\n" + link +
           "\n\n"
           "If you did not ask for it, ignore this e-mail: your password stays as it is.\n";
}

}  // namespace

// The counters read their limits from `options_`, not from the moved-from parameter. That relies
// on `options_` being declared before them in the class, since members are initialised in
// declaration order.
Accounts::Accounts(BackendStore& store, PasswordHasher& hasher, SocialTokenVerifier& social, mail::Mailer& mailer,
                   const ServiceClock& clock, AccountsOptions options, redis::RedisClient* redis)
    : store_(store),
      hasher_(hasher),
      social_(social),
      mailer_(mailer),
      clock_(clock),
      options_(std::move(options)),
      accountFailures_(makeAttemptCounter(redis, "login-account", clock, options_.throttle.loginFailuresPerAccount,
                                          options_.throttle.loginWindowSeconds)),
      addressFailures_(makeAttemptCounter(redis, "login-address", clock, options_.throttle.loginFailuresPerAddress,
                                          options_.throttle.loginWindowSeconds)),
      recoveryByEmail_(makeAttemptCounter(redis, "recovery-email", clock, options_.throttle.recoveryPerEmail,
                                          options_.throttle.recoveryWindowSeconds)),
      recoveryByAddress_(makeAttemptCounter(redis, "recovery-address", clock, options_.throttle.recoveryPerAddress,
                                            options_.throttle.recoveryWindowSeconds)) {}

SignIn Accounts::loginWithCustomId(const std::string& titleId, const std::string& customId, bool createAccount,
                                   const std::string& address) {
    requireTitleId(options_.titleId, titleId);
    requireCustomId(customId);
    // The empty key means that only the network address is checked, since a custom id has no
    // account counter.
    refuseWhileThrottled({}, address);
    // The store sees the digest of the custom id, so changing the hash would cut existing guests
    // off from their accounts.
    auto login = store_.loginWithCustomId(sha256Hex(customId), createAccount, newPlayerId, clock_.nowSeconds());
    // An unknown id counts against the address, which slows down trying ids one after another.
    if (!login) failLogin({}, address, ApiError(404, error::kAccountNotFound, "no account has this custom id"));
    if (login->created) spdlog::info("backend: new guest account {}", login->playerId);
    return openSession(*login);
}

SignIn Accounts::loginWithEmail(const std::string& titleId, const std::string& email, const std::string& password,
                                const std::string& address) {
    requireTitleId(options_.titleId, titleId);
    std::string normalized = normalizeEmail(email);
    requireLoginPassword(password);
    // Registration builds the same key, so failures of both calls add up for one e-mail address.
    std::string accountKey = "email:" + normalized;
    refuseWhileThrottled(accountKey, address);
    auto credentials = store_.emailCredentials(normalized);
    // Both branches spend a hash, whether or not the account exists, and both failures get the
    // same 401 below.
    bool matches = withHasher([&] {
        if (credentials) return hasher_.verify(credentials->passwordHash, password);
        hasher_.verifyNothing(password);
        return false;
    });
    if (!matches)
        failLogin(accountKey, address, ApiError(401, error::kInvalidCredentials, "Invalid email address or password"));
    // Only the account's failures are forgotten. Those of the network address stay, so signing in
    // to one account does not reset the count for guesses at others.
    accountFailures_->clear(accountKey);
    // `credentials` is set here: without it the check above returned false and `failLogin` threw.
    return openSession({credentials->playerId, false});
}

SignIn Accounts::registerUser(const std::string& titleId, const std::string& email, const std::string& password,
                              bool requireBothUsernameAndEmail, const std::string& address) {
    requireTitleId(options_.titleId, titleId);
    if (requireBothUsernameAndEmail)
        throw invalidParams("user names are not supported: send 'requireBothUsernameAndEmail' false");
    std::string normalized = normalizeEmail(email);
    requireNewPassword(password);
    std::string accountKey = "email:" + normalized;
    refuseWhileThrottled(accountKey, address);
    const ApiError taken(409, error::kEmailNotAvailable, "Email address not available");
    // Checked before hashing, so a taken address costs no hash; checked again by the insert.
    if (store_.emailCredentials(normalized)) failLogin(accountKey, address, taken);
    std::string passwordHash = withHasher([&] { return hasher_.hash(password); });
    // Empty when another registration took the address while this one was hashing; the answer is
    // then the same 409 as above.
    auto playerId = store_.createEmailAccount(normalized, passwordHash, newPlayerId, clock_.nowSeconds());
    if (!playerId) failLogin(accountKey, address, taken);
    spdlog::info("backend: new e-mail account {}", *playerId);
    return openSession({*playerId, true});
}

SignIn Accounts::loginWithSocialToken(const std::string& titleId, const std::string& accessToken, bool createAccount,
                                      const std::string& address) {
    requireTitleId(options_.titleId, titleId);
    requireAccessToken(accessToken);
    refuseWhileThrottled({}, address);
    std::optional<std::string> socialId;
    try {
        socialId = social_.verify(accessToken);
    } catch (const SocialNetworkUnavailable& e) {
        // An outage says nothing about the token, so it is not counted as a failed login.
        spdlog::warn("backend: social network unavailable: {}", e.what());
        throw ApiError(502, error::kUpstreamUnavailable, "the social network cannot be reached");
    }
    if (!socialId)
        failLogin({}, address, ApiError(401, error::kInvalidSocialToken, "the social network refused the access token"));
    auto login = store_.loginWithSocialId(*socialId, createAccount, newPlayerId, clock_.nowSeconds());
    // Thrown directly, without `failLogin`: the network accepted the token, so this is not a
    // failed attempt.
    if (!login) throw ApiError(404, error::kAccountNotFound, "no account is linked to this social-network user");
    if (login->created) spdlog::info("backend: new social-network account {}", login->playerId);
    return openSession(*login);
}

void Accounts::sendRecoveryEmail(const std::string& titleId, const std::string& email, const std::string& address) {
    requireTitleId(options_.titleId, titleId);
    std::string normalized = normalizeEmail(email);
    // The longer of the two waits applies, and an empty one counts as 0.
    auto wait = std::max(recoveryByEmail_->retryAfter(normalized).value_or(0),
                         recoveryByAddress_->retryAfter(address).value_or(0));
    if (wait > 0) throw ApiError(429, error::kTooManyRequests, "too many recovery e-mails; try again later", wait);
    // Recorded before the lookup, so requests for unknown addresses and mails that fail to go out
    // use up the allowance too.
    recoveryByEmail_->record(normalized);
    recoveryByAddress_->record(address);

    auto credentials = store_.emailCredentials(normalized);
    if (!credentials) throw ApiError(404, error::kAccountNotFound, "Account with specified email doesn't exist");
    std::string token = randomToken();
    std::string tokenHash = sha256Hex(token);
    // Stored before the mail leaves, so the link works as soon as it arrives; if sending fails,
    // the entry is removed again. The clear token exists only in the mail.
    store_.addPasswordReset(tokenHash, credentials->playerId, clock_.nowSeconds() + options_.passwordResetTtlSeconds);
    mail::MailMessage message{options_.mailFrom, normalized, "Reset your Pool password",
                              recoveryBody(options_.resetPageUrl + "?token=" + token, options_.passwordResetTtlSeconds)};
    try {
        mailer_.send(message);
    } catch (const mail::MailError& e) {
        store_.removePasswordReset(tokenHash);
        spdlog::error("backend: recovery e-mail for {} not sent: {}", credentials->playerId, e.what());
        throw ApiError(502, error::kUpstreamUnavailable, "the recovery e-mail could not be sent");
    }
    spdlog::info("backend: recovery e-mail sent for {}", credentials->playerId);
}

bool Accounts::resetTokenValid(const std::string& resetToken) {
    if (resetToken.empty() || resetToken.size() > kTicketMax) return false;
    return store_.passwordResetValid(sha256Hex(resetToken), clock_.nowSeconds());
}

bool Accounts::resetPassword(const std::string& resetToken, const std::string& newPassword) {
    // The order matters: a password that breaks the rules throws before the token is looked at,
    // and a dead token returns before a hash is spent.
    requireNewPassword(newPassword);
    if (!resetTokenValid(resetToken)) return false;
    std::string passwordHash = withHasher([&] { return hasher_.hash(newPassword); });
    // The token may have expired or been used during the hashing, so the store's answer here, with
    // a fresh clock reading, decides the result.
    bool done = store_.completePasswordReset(sha256Hex(resetToken), passwordHash, clock_.nowSeconds());
    if (done) spdlog::info("backend: a password was reset through an e-mailed link");
    return done;
}

std::string Accounts::authenticate(const std::string& sessionTicket) {
    if (sessionTicket.empty()) throw ApiError(401, error::kNotAuthenticated, "this call needs a session ticket");
    std::optional<std::string> player;
    // An overlong ticket skips the store and ends in the same 401 as an unknown one.
    if (sessionTicket.size() <= kTicketMax) player = store_.sessionPlayer(sha256Hex(sessionTicket), clock_.nowSeconds());
    if (!player) throw ApiError(401, error::kNotAuthenticated, "the session ticket is unknown or expired");
    return *player;
}

SignIn Accounts::openSession(const AccountLogin& login) {
    std::string ticket = randomToken();
    // Read once, so that the expiry and the creation time passed to the store agree: at 1000 with
    // a lifetime of 86400 the session ends at 87400.
    std::int64_t now = clock_.nowSeconds();
    store_.addSession(sha256Hex(ticket), login.playerId, now + options_.sessionTtlSeconds, now);
    // The one place where the clear ticket is handed out; it cannot be recovered from the stored
    // digest.
    return {login.playerId, login.created, ticket};
}

void Accounts::refuseWhileThrottled(const std::string& accountKey, const std::string& address) {
    // Takes the longer wait, so a client that obeys it is not refused again by the other counter:
    // 20 seconds for the address and 45 for the account answer 45.
    int wait = addressFailures_->retryAfter(addressKey(address)).value_or(0);
    if (!accountKey.empty()) wait = std::max(wait, accountFailures_->retryAfter(accountKey).value_or(0));
    if (wait > 0) throw ApiError(429, error::kTooManyRequests, "too many failed logins; try again later", wait);
}

// Never returns, and callers depend on it: they dereference their optional right after the call
// without another check.
void Accounts::failLogin(const std::string& accountKey, const std::string& address, const ApiError& error) {
    addressFailures_->record(addressKey(address));
    if (!accountKey.empty()) accountFailures_->record(accountKey);
    throw error;
}

}  // namespace pool::services::backend
