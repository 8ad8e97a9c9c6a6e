#include "services/economyclient/EconomyClient.h"

#include "protocol/backend/EconomyProtocol.h"
#include "services/auth/ServiceKey.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

namespace pool::services {

namespace econ = pool::protocol::economy;
namespace f = econ::field;
using nlohmann::json;

namespace {

constexpr std::size_t kAnswerMax = 64 * 1024;

std::size_t collect(char* data, std::size_t size, std::size_t count, void* userdata) {
    auto* answer = static_cast<std::string*>(userdata);
    if (answer->size() + size * count > kAnswerMax) return 0;  // aborts the transfer
    answer->append(data, size * count);
    return size * count;
}

// One transfer with its own handle: calls may come from several threads at once.
struct Transfer {
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    ~Transfer() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
};

void readRefusal(EconomyReply& reply) {
    auto parsed = json::parse(reply.body, nullptr, false);
    if (!parsed.is_object()) return;
    reply.code = parsed.value("error", std::string());
    reply.message = parsed.value("message", std::string());
}

}  // namespace

EconomyClient::EconomyClient(std::string backendUrl, const std::string& serverSecret)
    : backendUrl_(std::move(backendUrl)), key_(deriveServiceKey(serverSecret, econ::kServiceKeyPurpose)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

EconomyClient::~EconomyClient() { curl_global_cleanup(); }

EconomyReply EconomyClient::post(std::string_view route, const std::string& body) {
    EconomyReply reply;
    Transfer transfer;
    if (!transfer.curl) {
        reply.message = "cannot start an HTTP transfer";
        return reply;
    }
    std::string url = backendUrl_ + std::string(route);
    std::string keyHeader = std::string(econ::kServiceKeyHeader) + ": " + key_;
    transfer.headers = curl_slist_append(transfer.headers, "Content-Type: application/json");
    transfer.headers = curl_slist_append(transfer.headers, keyHeader.c_str());
    CURL* c = transfer.curl;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 15L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, transfer.headers);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
    CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        reply.message = curl_easy_strerror(code);
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.status = static_cast<int>(status);
    if (!reply.ok()) readRefusal(reply);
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
