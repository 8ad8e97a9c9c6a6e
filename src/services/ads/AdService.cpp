/*
 * Serves ads over HTTP: a load request becomes a JSON description of an ad, later events move that
 * ad on, and its picture or clip is fetched as a PNG by file name. start() builds a Running that
 * owns the host, the ad state and the picture cache, and the route handlers work on that object
 * through a captured pointer. A rewarded event is reported to the game only after the economy
 * back-end has confirmed it. stop() halts the host before it destroys the Running, so a later
 * start() begins with no remembered ads and an empty cache.
 */
#include "services/ads/AdService.h"

#include "protocol/ads/AdsProtocol.h"
#include "services/ads/AdCreatives.h"
#include "services/ads/AdNetwork.h"
#include "services/economyclient/EconomyClient.h"
#include "services/http/HttpHost.h"
#include "services/http/JsonRoutes.h"

#include <algorithm>
#include <map>
#include <optional>
#include <mutex>

#include <spdlog/spdlog.h>

namespace pool::services::ads {

namespace api = pool::protocol::ads;
namespace f = api::field;
using nlohmann::json;

namespace {

// The stem of a creative's file name; creativeOfFile() parses the same form back, so the two must
// change together.
std::string creativeName(AdFormat format, int creative) {
    return std::string(format == AdFormat::Rewarded ? api::kKindClip : api::kKindPicture) + "-" + std::to_string(creative);
}

// Painting and encoding a creative takes a while: each is made once, on first request.
class CreativeCache {
public:
    // The returned reference stays valid after the lock is released: map nodes don't move and no
    // entry is ever erased. The lock is held while painting, so simultaneous first requests for
    // one creative don't paint it twice, but requests for others wait too.
    const std::string& png(bool clip, int creative) {
        std::lock_guard lock(mutex_);
        auto key = std::make_pair(clip, creative);
        auto found = files_.find(key);
        if (found != files_.end()) return found->second;
        auto picture = clip ? paintClip(creative) : paintInterstitial(creative);
        return files_.emplace(key, pictures::encodePng(picture)).first->second;
    }

private:
    std::mutex mutex_;
    std::map<std::pair<bool, int>, std::string> files_;
};

// "picture-N.png" or "clip-N.png" of an existing creative: whether it is a clip, and N.
std::optional<std::pair<bool, int>> creativeOfFile(const std::string& file) {
    for (bool clip : {false, true}) {
        std::string prefix = std::string(clip ? api::kKindClip : api::kKindPicture) + "-";
        if (!file.starts_with(prefix) || !file.ends_with(".png")) continue;
        // For "clip-7.png" this takes 10 - 5 - 4 = 1 character, "7". The subtraction can't wrap,
        // because the prefix ends in "-" and the suffix starts with ".", so they never overlap.
        std::string digits = file.substr(prefix.size(), file.size() - prefix.size() - 4);
        // At most three digits keeps std::stoi far from overflow, and the digit test keeps it from
        // throwing. Leading zeros pass: "007" names creative 7.
        bool number = !digits.empty() && digits.size() <= 3 &&
                      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (number && std::stoi(digits) < productCount()) return std::make_pair(clip, std::stoi(digits));
    }
    return std::nullopt;
}

}  // namespace

struct AdService::Running {
    Running(const AdServiceOptions& options, const ServiceClock& clock)
        : host({"ads", options.bindAddress, options.port, options.httpThreads, 16 * 1024}),
          network(options.settings, clock) {
        // Binding comes before localUrl() is read, since with port 0 the system picks the port
        // only here.
        host.bind();
        std::string base = options.settings.publicUrl.empty() ? host.localUrl() : options.settings.publicUrl;
        while (!base.empty() && base.back() == '/') base.pop_back();
        creativeBase = base + std::string(api::route::kCreative);
        if (!options.economyUrl.empty() && !options.serverSecret.empty())
            economy = std::make_unique<EconomyClient>(options.economyUrl, options.serverSecret);
        addRoutes();
    }

    // The back-end pays a completed view only on this confirmation, as real networks call the
    // game's server; the game learns the balance from the back-end.
    bool confirmReward(const std::string& adId, const std::optional<std::string>& userId) {
        // Without a back-end or a user to credit, the view counts as unconfirmed and no reward is
        // reported.
        if (!economy || !userId || userId->empty()) return false;
        auto reply = economy->confirmVideoReward(*userId, adId);
        if (!reply.ok()) spdlog::warn("ads: a completed video was not confirmed: {} {}", reply.code, reply.message);
        return reply.ok();
    }

    json adAnswer(const ServedAd& ad) const {
        const auto& s = network.settings();
        bool clip = ad.format == AdFormat::Rewarded;
        // Width and height are those of one frame, not of the whole sheet: a clip's 12 frames in 4
        // columns make 3 rows, 2560 by 1080 pixels.
        json creative = {{f::kKind, clip ? api::kKindClip : api::kKindPicture},
                         {f::kUrl, creativeBase + "/" + creativeName(ad.format, ad.creative) + ".png"},
                         {f::kWidth, clip ? kClipFrameWidth : kPictureWidth},
                         {f::kHeight, clip ? kClipFrameHeight : kPictureHeight},
                         {f::kFrames, clip ? kClipFrames : 1},
                         {f::kColumns, clip ? kClipColumns : 1},
                         {f::kFrameSeconds, kClipFrameSeconds},
                         {f::kSeconds, clip ? s.videoSeconds : 0}};
        json answer = {{f::kAdId, ad.adId},
                       {f::kFormat, clip ? api::format::kRewarded : api::format::kInterstitial},
                       {f::kCreative, creative},
                       {f::kCloseAfterSeconds, std::min(s.closeAfterSeconds, clip ? s.videoSeconds : s.closeAfterSeconds)}};
        if (clip) answer[f::kReward] = {{f::kType, "coins"}, {f::kAmount, s.rewardAmount}};
        return answer;
    }

    void addRoutes() {
        auto& router = host.router();
        http::postJson(router, api::route::kLoad, [this](const http::JsonRequest& in, const http::Request&) {
            return adAnswer(network.load(in.text(f::kAppId), in.text(f::kAdUnitId), in.text(f::kFormat)));
        });
        http::postJson(router, api::route::kEvent, [this](const http::JsonRequest& in, const http::Request&) {
            // The network judges the event first, so an unknown ad or an event out of order throws
            // before the back-end is contacted.
            auto answer = network.event(in.text(f::kAdId), in.text(f::kEvent));
            // Events that earn nothing stop at the first test; an unconfirmed reward gets the same
            // empty object.
            if (!answer.rewarded || !confirmReward(in.text(f::kAdId), in.optionalText(f::kUserId))) return json::object();
            return json{{f::kReward, {{f::kType, "coins"}, {f::kAmount, answer.amount}}}};
        });
        router.get(std::string(api::route::kCreative) + "/{file}", [this](const http::Request& req, http::Response& res) {
            auto creative = creativeOfFile(req.pathParam("file"));
            if (!creative) throw http::HttpError(404, "NotFound", "no such creative");
            res.setHeader("Cache-Control", "public, max-age=86400");
            res.setContent(creatives.png(creative->first, creative->second), "image/png");
        });
    }

    http::HttpHost host;
    AdNetwork network;
    CreativeCache creatives;
    std::string creativeBase;
    std::unique_ptr<EconomyClient> economy;
};

AdService::AdService(AdServiceOptions options, const ServiceClock& clock) : options_(std::move(options)), clock_(clock) {}

AdService::~AdService() { stop(); }

void AdService::start() {
    if (running_) return;
    // If construction throws, for instance because binding fails, running_ stays null and start()
    // can be called again.
    running_ = std::make_unique<Running>(options_, clock_);
    running_->host.start();
}

void AdService::stop() {
    if (!running_) return;
    running_->host.stop();
    running_.reset();
}

std::uint16_t AdService::port() const { return running_ ? running_->host.port() : 0; }

}  // namespace pool::services::ads
