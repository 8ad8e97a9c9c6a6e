#pragma once
// Sign-in to the back-end: logins of the three account kinds, registration, session tickets and
// password recovery by e-mail. Every operation validates its input first and throws ApiError for
// a refused request, which then has changed nothing.

#include "services/backend/ApiError.h"
#include "services/backend/AttemptThrottle.h"
#include "services/backend/BackendSettings.h"
#include "services/backend/BackendStore.h"

#include <memory>
#include <string>

namespace pool::services {
class PasswordHasher;
class ServiceClock;
}  // namespace pool::services
namespace pool::services::mail {
class Mailer;
}
namespace pool::services::redis {
class RedisClient;
}

namespace pool::services::backend {

class SocialTokenVerifier;

/// What every login answers.
struct SignIn {
    std::string playerId;
    bool newlyCreated = false;
    std::string sessionTicket;
};

struct AccountsOptions {
    std::string titleId;
    std::int64_t sessionTtlSeconds = 24 * 3600;
    std::int64_t passwordResetTtlSeconds = 3600;
    std::string resetPageUrl;  // absolute address of the reset page; the token is appended
    std::string mailFrom;
    ThrottleSettings throttle;
};

class Accounts {
public:
    /// With `redis`, the throttles count the attempts of every node together.
    Accounts(BackendStore& store, PasswordHasher& hasher, SocialTokenVerifier& social, mail::Mailer& mailer,
             const ServiceClock& clock, AccountsOptions options, redis::RedisClient* redis = nullptr);

    // `address` is the caller's network address: failed attempts are counted per address too.
    SignIn loginWithCustomId(const std::string& titleId, const std::string& customId, bool createAccount,
                             const std::string& address);
    SignIn loginWithEmail(const std::string& titleId, const std::string& email, const std::string& password,
                          const std::string& address);
    /// A taken address counts as a failed login of that address and of `address`: otherwise
    /// anyone could list the registered addresses at full speed.
    SignIn registerUser(const std::string& titleId, const std::string& email, const std::string& password,
                        bool requireBothUsernameAndEmail, const std::string& address);
    SignIn loginWithSocialToken(const std::string& titleId, const std::string& accessToken, bool createAccount,
                                const std::string& address);

    /// Mails a reset link to the account of `email`; 404 when there is none.
    void sendRecoveryEmail(const std::string& titleId, const std::string& email, const std::string& address);
    /// True while the e-mailed reset token can still set a password.
    bool resetTokenValid(const std::string& resetToken);
    /// Sets the new password (400 when it breaks the rules); false when the token is unknown,
    /// used or expired. Ends every session of the account.
    bool resetPassword(const std::string& resetToken, const std::string& newPassword);

    /// The player of a live session ticket; 401 otherwise.
    std::string authenticate(const std::string& sessionTicket);

private:
    SignIn openSession(const AccountLogin& login);
    void refuseWhileThrottled(const std::string& accountKey, const std::string& address);
    [[noreturn]] void failLogin(const std::string& accountKey, const std::string& address, const ApiError& error);

    BackendStore& store_;
    PasswordHasher& hasher_;
    SocialTokenVerifier& social_;
    mail::Mailer& mailer_;
    const ServiceClock& clock_;
    AccountsOptions options_;
    std::unique_ptr<AttemptCounter> accountFailures_;
    std::unique_ptr<AttemptCounter> addressFailures_;
    std::unique_ptr<AttemptCounter> recoveryByEmail_;
    std::unique_ptr<AttemptCounter> recoveryByAddress_;
};

}  // namespace pool::services::backend
