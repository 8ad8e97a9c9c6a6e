#include "services/social/SocialService.h"

#include "protocol/social/SocialProtocol.h"
#include "services/http/HttpHost.h"
#include "services/http/JsonRoutes.h"
#include "services/social/AvatarPainter.h"
#include "services/social/GraphFields.h"
#include "services/social/OAuthPages.h"
#include "services/social/SocialDialogs.h"
#include "services/social/SocialGraph.h"
#include "services/social/SocialGraphRoutes.h"
#include "services/social/SocialNetwork.h"
#include "services/social/SocialRequests.h"
#include "services/social/SqlSocialStore.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>

namespace pool::services::social {

namespace api = pool::protocol::social;
using nlohmann::json;

namespace {

// The sizes are compared first because sodium_memcmp reads the same number of bytes from both
// strings. For equal lengths its running time does not depend on where the contents differ, unlike
// ==.
bool sameSecret(const std::string& given, const std::string& expected) {
    return given.size() == expected.size() && sodium_memcmp(given.data(), expected.data(), given.size()) == 0;
}

// Falls back instead of refusing the request: a missing value, "abc", "200px" and a number too
// large for int all give `fallback`. Zero and negative numbers pass through, since paintAvatar
// clamps the sides.
int sideParameter(const http::Request& req, const char* name, int fallback) {
    std::string text = req.param(name);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return fallback;
    return value;
}

// Social user ids are 1 to 20 digits.
bool isSocialUserId(const std::string& id) {
    return !id.empty() && id.size() <= 20 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

struct SocialService::Running {
    Running(const SocialOptions& options, storage::ServerDatabase& database, const ServiceClock& clock)
        : host({"social", options.bindAddress, options.port, options.httpThreads, 16 * 1024}),
          store(openSocialStore(database)),
          hasher(options.passwordHash),
          network(*store, hasher, clock, options.settings.accessTokenTtlSeconds),
          graph(*store, clock),
          dialogs(options.settings.dialogTtlSeconds),
          oauth(network, clock),
          appSecret(options.appSecret) {
        // Binding comes before the picture base is worked out: with a configured port of 0 the
        // real port, which localUrl() has to contain, is known only afterwards.
        host.bind();
        std::string base = options.settings.publicUrl.empty() ? host.localUrl() : options.settings.publicUrl;
        while (!base.empty() && base.back() == '/') base.pop_back();
        pictureBase = base + std::string(api::route::kPicture);
        // Built only now because it takes the finished pictureBase. Running owns it, as its
        // references have to stay valid for as long as the host serves.
        graphContext = std::make_unique<SocialGraphContext>(
            SocialGraphContext{network, graph, dialogs, clock, pictureBase, options.settings.sharePostIds});
        addRoutes();
        oauth.addRoutes(host.router());
        addGraphRoutes(host.router(), *graphContext);
        addFriendsPage(host.router(), network, graph);
    }

    void addRoutes() {
        auto& router = host.router();
        http::postJson(router, api::route::kSignIn, [this](const http::JsonRequest& in, const http::Request&) {
            auto signIn = network.signIn(in.text(api::field::kUserName), in.text(api::field::kPassword));
            return json{{api::field::kAccessToken, signIn.accessToken},
                        {api::field::kUserId, signIn.userId},
                        {api::field::kExpiresAt, signIn.expiresAt}};
        });
        http::postJson(router, api::route::kDebugToken, [this](const http::JsonRequest& in, const http::Request& req) {
            // Here the bearer value is the app secret of the calling back-end, while the user's
            // token to be checked travels in the body. An unknown or expired token is no error:
            // the answer is is_valid false without a user_id.
            if (!sameSecret(bearerToken(req), appSecret))
                throw http::HttpError(401, "InvalidAppSecret", "the token check needs the app secret");
            auto user = network.userOfToken(in.text(api::field::kInputToken));
            json data = {{"is_valid", user.has_value()}};
            if (user) data["user_id"] = user->userId;
            return json{{"data", data}};
        });
        router.get(std::string(api::route::kGraph) + "/me", [this](const http::Request& req, http::Response& res) {
            auto user = signedInUser(network, req);
            http::sendJson(res, 200, userJson(user, parseGraphFields(req.param("fields")), pictureBase));
        });
        router.get(std::string(api::route::kPicture) + "/{userId}", [this](const http::Request& req, http::Response& res) {
            std::string userId = req.pathParam("userId");
            // The digit check runs first, so a malformed id gets its 404 without a store lookup.
            if (!isSocialUserId(userId) || !network.user(userId)) throw http::HttpError(404, "NotFound", "no such user");
            int width = sideParameter(req, "width", 200);
            // Height follows width when it is not given: width=120 alone paints 120 by 120, and
            // neither parameter gives 200 by 200.
            int height = sideParameter(req, "height", width);
            // The picture depends only on the user id and the size, both part of the address, so a
            // cached copy stays right for the whole day (86400 seconds).
            res.setHeader("Cache-Control", "public, max-age=86400");
            res.setContent(encodePng(paintAvatar(userId, width, height)), "image/png");
        });
    }

    // Members are built in this order and destroyed in reverse, and the order matters: network and
    // graph hold references to *store, and oauth holds one to network. The host outlives them all
    // on destruction, so it must have stopped serving before Running is destroyed.
    http::HttpHost host;
    std::unique_ptr<SocialStore> store;
    PasswordHasher hasher;
    SocialNetwork network;
    SocialGraph graph;
    SocialDialogs dialogs;
    OAuthPages oauth;
    std::string appSecret;
    std::string pictureBase;
    std::unique_ptr<SocialGraphContext> graphContext;
};

SocialService::SocialService(SocialOptions options, storage::ServerDatabase& database, const ServiceClock& clock)
    : options_(std::move(options)), database_(database), clock_(clock) {
    // An empty secret would match an empty bearer value in sameSecret, so the service refuses to
    // be constructed without one.
    if (options_.appSecret.empty()) throw std::invalid_argument("the social stand-in needs an app secret");
}

SocialService::~SocialService() { stop(); }

void SocialService::start() {
    // A second start() while running does nothing; otherwise it would replace the objects the live
    // handlers use.
    if (running_) return;
    running_ = std::make_unique<Running>(options_, database_, clock_);
    running_->host.start();
}

void SocialService::stop() {
    if (!running_) return;
    // The handlers use Running's members, so the host stops before they are freed. Clearing
    // running_ also makes a repeated stop(), such as the destructor's, return at once.
    running_->host.stop();
    running_.reset();
}

std::uint16_t SocialService::port() const { return running_ ? running_->host.port() : 0; }

// The reference belongs to the current Running object, so it dangles after stop() and must be
// fetched again after a restart.
SocialNetwork& SocialService::network() {
    if (!running_) throw std::logic_error("the social stand-in is not running");
    return running_->network;
}

}  // namespace pool::services::social
