#pragma once
// What the game's own services ask of the back-end's economy, service to service: stakes,
// payouts and refunds of matches (the room service) and confirmed rewarded videos (the ad
// stand-in). Every call carries the deployment's service key, never a player's ticket. Calls
// block on the network: run them off any I/O thread. Safe to use from several threads.

#include <cstdint>
#include <string>
#include <vector>

namespace pool::services {

/// The back-end's answer: HTTP status (0 when none came), its error code and the JSON body.
struct EconomyReply {
    int status = 0;
    std::string code;     // the "error" of a refusal; empty on success
    std::string message;  // a refusal's message, or why no answer came
    std::string body;     // the whole answer
    bool ok() const { return status == 200; }
};

class EconomyClient {
public:
    /// `backendUrl` is http://HOST:PORT; the key is derived from the server secret.
    EconomyClient(std::string backendUrl, const std::string& serverSecret);
    ~EconomyClient();
    EconomyClient(const EconomyClient&) = delete;
    EconomyClient& operator=(const EconomyClient&) = delete;

    EconomyReply openMatch(const std::string& matchId, const std::vector<std::string>& players, std::int64_t stake);
    EconomyReply settleMatch(const std::string& matchId, const std::string& winner);
    EconomyReply refundMatch(const std::string& matchId);
    EconomyReply confirmVideoReward(const std::string& playerId, const std::string& viewId);

private:
    EconomyReply post(std::string_view route, const std::string& body);
    std::string backendUrl_;
    std::string key_;
};

}  // namespace pool::services
