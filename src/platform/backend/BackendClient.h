#pragma once
// The game's client of the back-end service: one call per operation, each with a success and an
// error callback. The I/O runs on a worker thread, one call after the other in the order made;
// every callback is delivered through the engine's main-thread queue (drained each frame), so
// game code never sees another thread. After a login the client keeps the session ticket and
// sends it with the calls that act for the player.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pool::engine {
class MainThreadQueue;
}

namespace pool::platform::backend {

class BackendTransport;

/// A failed call: the service's code and message, or a transport failure (status 0).
struct BackendError {
    int httpStatus = 0;
    std::string code;     // e.g. "InvalidEmailOrPassword"; "ConnectionFailed" when no answer came
    std::string message;  // the service's words, fit to show (the registration dialog does)
    int retryAfterSeconds = 0;
};

struct LoginResult {
    std::string playerId;
    bool newlyCreated = false;
};

struct UserDataRecord {
    std::string value;
    std::string permission;  // "Public" or "Private"
    std::int64_t lastUpdated = 0;
};
using UserData = std::map<std::string, UserDataRecord>;

struct FriendInfo {
    std::string playerId;
    std::string displayName;
    std::string socialId;  // empty unless asked for and the friend has a social-network login
};

struct RealtimeTokenResult {
    std::string token;
    std::int64_t expiresAt = 0;  // Unix seconds
};

enum class UserDataPermission { Public, Private };

/// What an economy operation answers: the balance and the owned lists after it.
struct CoinHoldings {
    std::int64_t balance = 0;
    std::string cues;   // the "Cues" record
    std::string chats;  // the "Chats" record
    bool applied = true;  // false when the request had been applied before (a once-only grant)
};

/// One row of the player's coin history.
struct CoinHistoryEntry {
    std::int64_t amount = 0;
    std::string reason;
    std::string ref;
    std::int64_t at = 0;  // Unix seconds, the server's clock
};

struct CoinHistory {
    std::vector<CoinHistoryEntry> entries;  // newest first
    bool more = false;                      // another page follows
    std::int64_t balance = 0;
};

/// A fresh id for an economy request: a retry of the same request carries the same id.
std::string newRequestId();

struct BackendClientConfig {
    std::string baseUrl;  // e.g. http://127.0.0.1:8080
    std::string titleId;  // sent with every login-type call
    long timeoutSeconds = 15;
};

class BackendClient {
public:
    template <typename T>
    using Success = std::function<void(const T&)>;
    using Done = std::function<void()>;
    using Failure = std::function<void(const BackendError&)>;

    /// `queue` must outlive the client. Callbacks of calls still running at destruction are dropped.
    BackendClient(BackendClientConfig config, engine::MainThreadQueue& queue);
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    // --- sign-in (each keeps the session of its answer) ---
    void loginWithCustomId(const std::string& customId, bool createAccount, Success<LoginResult> onSuccess,
                           Failure onError);
    void loginWithEmail(const std::string& email, const std::string& password, Success<LoginResult> onSuccess,
                        Failure onError);
    void registerUser(const std::string& email, const std::string& password, bool requireBothUsernameAndEmail,
                      Success<LoginResult> onSuccess, Failure onError);
    void loginWithSocialToken(const std::string& accessToken, bool createAccount, Success<LoginResult> onSuccess,
                              Failure onError);
    void sendAccountRecoveryEmail(const std::string& email, Done onSuccess, Failure onError);

    // --- the signed-in player's records ---
    void updateDisplayName(const std::string& displayName, Done onSuccess, Failure onError);
    /// Any player's data (another player's public records only).
    void getUserData(const std::string& playerId, Success<UserData> onSuccess, Failure onError);
    void updateUserData(const std::map<std::string, std::string>& data, UserDataPermission permission,
                        Done onSuccess, Failure onError);
    void getFriendsList(bool includeSocialFriends, Success<std::vector<FriendInfo>> onSuccess, Failure onError);
    void addFriend(const std::string& friendPlayerId, Done onSuccess, Failure onError);
    void removeFriend(const std::string& friendPlayerId, Done onSuccess, Failure onError);
    /// The token for the room and chat services; `appId` is trimmed of surrounding white space.
    void getRealtimeToken(const std::string& appId, Success<RealtimeTokenResult> onSuccess, Failure onError);

    // --- the economy: every coin and owned item changes on the server ---
    void claimStartingGrant(const std::string& requestId, Success<CoinHoldings> onSuccess, Failure onError);
    /// `kind` is "cue" or "chat"; the server charges its own price.
    void purchaseItem(const std::string& requestId, const std::string& kind, int index, Success<CoinHoldings> onSuccess,
                      Failure onError);
    /// `reason` is "share" (ref: the match), "invite" (ref: the invited friend) or "inbox" (ref: the friend's id).
    void claimReward(const std::string& requestId, const std::string& reason, const std::string& ref,
                     Success<CoinHoldings> onSuccess, Failure onError);
    /// The gift of coins to a friend; answers the sender's own holdings.
    void sendCoinGift(const std::string& requestId, const std::string& friendPlayerId, Success<CoinHoldings> onSuccess,
                      Failure onError);
    void getCoinHistory(int offset, int limit, Success<CoinHistory> onSuccess, Failure onError);

    /// The player id of the last successful login; empty before.
    std::string playerId() const;
    bool isLoggedIn() const { return !playerId().empty(); }
    /// Forgets the session once the calls made before it are done; later calls act for nobody.
    void logout();

private:
    struct Session {
        mutable std::mutex mutex;
        std::string playerId;
        std::string ticket;
        // The sign-in that made the ticket, run again (once per refused call) when the ticket
        // has expired. Kept in memory only.
        std::string signInRoute;
        std::string signInBody;
    };
    /// On the worker: signs in again with the stored sign-in; the new ticket, or empty.
    std::string renewTicket(const std::string& refusedTicket);
    template <typename T>
    void call(std::string_view route, std::string body, bool needsSession, std::function<T(const std::string&)> parse,
              Success<T> onSuccess, Failure onError);
    /// A sign-in call; `renewal` is the call that renews its session later (the same by default).
    void signIn(std::string_view route, std::string body, Success<LoginResult> onSuccess, Failure onError,
                std::pair<std::string, std::string> renewal = {});
    void plain(std::string_view route, std::string body, Done onSuccess, Failure onError);

    BackendClientConfig config_;
    engine::MainThreadQueue& queue_;
    std::shared_ptr<Session> session_;
    std::unique_ptr<BackendTransport> transport_;
};

}  // namespace pool::platform::backend
