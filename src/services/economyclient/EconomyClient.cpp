/*
 * Turns each economy request into one JSON POST that carries a key derived from the server secret.
 * The public calls build a body and choose a route; post() sends it and folds success, refusal and
 * transport failure into one EconomyReply. The URL and key are only read after construction.
 */
#include "services/economyclient/EconomyClient.h"

#include "protocol/backend/EconomyProtocol.h"
#include "services/auth/ServiceKey.h"
#include "services/http/OutgoingPost.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

namespace pool::services {

namespace econ = pool::protocol::economy;
namespace f = econ::field;
using nlohmann::json;

namespace {

constexpr std::size_t kAnswerMax = 64 * 1024;

void readRefusal(EconomyReply& reply) {
    // With exceptions off, text that is not JSON gives a discarded value, which fails is_object()
    // and leaves the reply as it was.
    auto parsed = json::parse(reply.body, nullptr, false);
    if (!parsed.is_object()) return;
    reply.code = parsed.value("error", std::string());
    reply.message = parsed.value("message", std::string());
}

}  // namespace

EconomyClient::EconomyClient(std::string backendUrl, const std::string& serverSecret)
    : backendUrl_(std::move(backendUrl)), key_(deriveServiceKey(serverSecret, econ::kServiceKeyPurpose)) {
    // Paired with the cleanup in the destructor; a copied client would clean up twice for one
    // init.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

EconomyClient::~EconomyClient() { curl_global_cleanup(); }

EconomyReply EconomyClient::post(std::string_view route, const std::string& body) {
    http::OutgoingReply answer = http::postJson({backendUrl_ + std::string(route), body,
                                                 {std::string(econ::kServiceKeyHeader) + ": " + key_},
                                                 kAnswerMax, 15});
    EconomyReply reply;
    reply.status = answer.status;
    reply.body = std::move(answer.body);
    reply.message = std::move(answer.error);
    // Needs reply.body already filled. Status 0 skips this, so the transport's error stays in
    // message; a 409, say, takes its code and message from the body.
    if (reply.status != 0 && !reply.ok()) readRefusal(reply);
    return reply;
}

EconomyReply EconomyClient::openMatch(const std::string& matchId, const std::vector<std::string>& players,
                                      std::int64_t stake) {
    return post(econ::route::kOpenMatch, json{{f::kMatchId, matchId}, {f::kPlayers, players}, {f::kStake, stake}}.dump());
}

EconomyReply EconomyClient::settleMatch(const std::string& matchId, const std::string& winner) {
    return post(econ::route::kSettleMatch, json{{f::kMatchId, matchId}, {f::kWinner, winner}}.dump());
}

EconomyReply EconomyClient::refundMatch(const std::string& matchId) {
    return post(econ::route::kRefundMatch, json{{f::kMatchId, matchId}}.dump());
}

EconomyReply EconomyClient::confirmVideoReward(const std::string& playerId, const std::string& viewId) {
    return post(econ::route::kConfirmVideoReward, json{{"playerId", playerId}, {f::kViewId, viewId}}.dump());
}

}  // namespace pool::services
