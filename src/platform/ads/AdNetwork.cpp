/*
 * Fetches ads over HTTP, shows them and reports what happens to them. Requests run on the worker,
 * and their answers are posted to the main thread, where the callbacks run. A load takes two
 * fetches, the ad's description and then its picture, and fails if either does or if the picture
 * is too small. Showing an ad opens the overlay and sends opened, completed and closed events; a
 * reward comes from the network's answer, not from the overlay. Late answers are dropped through a
 * weak pointer to alive_, which expires with this object.
 */
#include "platform/ads/AdNetwork.h"

#include "platform/ads/AdOverlay.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/web/WebClient.h"
#include "platform/http/HttpWorker.h"
#include "protocol/ads/AdsProtocol.h"

#include <nlohmann/json.hpp>

namespace pool::platform::ads {

namespace api = pool::protocol::ads;
namespace f = api::field;
using nlohmann::json;

namespace {

// Picks the most telling text available: the transport error when there was no HTTP answer (status
// 0), then the error named in a JSON body, then the bare status. The parse runs without
// exceptions, so a body that is not JSON falls through to the last case.
std::string messageOf(const http::HttpWorkerAnswer& answer) {
    if (answer.status == 0) return "the ad network cannot be reached: " + answer.transportError;
    auto body = json::parse(answer.body, nullptr, false);
    if (body.is_object() && body.contains(f::kError) && body[f::kError].is_string())
        return body[f::kError].get<std::string>() + ": " + body.value(std::string(f::kMessage), std::string());
    return "the ad network answered HTTP " + std::to_string(answer.status);
}

// Throws on a malformed answer: a broken ad is a failed load, never a crash.
LoadedAd adOf(const std::string& body) {
    json answer = json::parse(body);
    // Fields read with at() are required and throw when absent; those read with value() fall back
    // to a default, though a wrong type still throws.
    const json& c = answer.at(f::kCreative);
    LoadedAd ad;
    ad.adId = answer.at(f::kAdId).get<std::string>();
    // Any format name other than the rewarded one is taken as an interstitial.
    ad.format = answer.at(f::kFormat).get<std::string>() == api::format::kRewarded ? AdFormat::Rewarded
                                                                                    : AdFormat::Interstitial;
    ad.creative.clip = c.at(f::kKind).get<std::string>() == api::kKindClip;
    ad.creative.url = c.at(f::kUrl).get<std::string>();
    ad.creative.width = c.at(f::kWidth).get<int>();
    ad.creative.height = c.at(f::kHeight).get<int>();
    ad.creative.frames = std::max(1, c.value(std::string(f::kFrames), 1));
    // At least one column is enforced because fits divides by this number.
    ad.creative.columns = std::max(1, c.value(std::string(f::kColumns), 1));
    ad.creative.frameSeconds = c.value(std::string(f::kFrameSeconds), 0.25);
    ad.creative.seconds = c.value(std::string(f::kSeconds), 0.0);
    ad.closeAfterSeconds = answer.value(std::string(f::kCloseAfterSeconds), 3.0);
    if (ad.creative.width <= 0 || ad.creative.height <= 0) throw std::runtime_error("the creative has no size");
    return ad;
}

bool fits(const LoadedAd& ad, const engine::Image& picture) {
    // Rounds up so that a partly filled last row counts: 10 frames in 4 columns give (10 + 4 - 1)
    // / 4 = 3 rows.
    int rows = (ad.creative.frames + ad.creative.columns - 1) / ad.creative.columns;
    // A single short row needs only its own frames' width: 3 frames with 8 columns must be 3
    // frames wide, not 8.
    return picture.width() >= ad.creative.width * std::min(ad.creative.columns, ad.creative.frames) &&
           picture.height() >= ad.creative.height * rows;
}

}  // namespace

AdNetwork::AdNetwork(engine::Engine& engine, AdNetworkConfig config)
    : engine_(engine),
      config_(std::move(config)),
      transport_(std::make_unique<http::HttpWorker>(config_.baseUrl, config_.timeoutSeconds)),
      rewardBasedVideo_(std::make_unique<RewardBasedVideoAd>(*this)) {}

// Defined here, where HttpWorker and RewardBasedVideoAd are complete types, as their unique_ptr
// members need for deletion.
AdNetwork::~AdNetwork() = default;

void AdNetwork::initialize(std::string appId) { appId_ = std::move(appId); }

void AdNetwork::load(AdFormat format, const std::string& unitId,
                     std::function<void(const LoadedAd&, const engine::Image&)> onLoaded,
                     std::function<void(const std::string&)> onFailed) {
    // The body is built and turned to text on the calling thread, so the worker never reads appId_
    // while initialize may be changing it.
    json body = {{f::kAppId, appId_},
                 {f::kAdUnitId, unitId},
                 {f::kFormat, format == AdFormat::Rewarded ? api::format::kRewarded : api::format::kInterstitial}};
    std::weak_ptr<int> alive = alive_;
    auto fail = [alive, onFailed](const std::string& message) {
        if (!alive.expired() && onFailed) onFailed(message);
    };
    transport_->enqueue([this, alive, body = body.dump(), onLoaded = std::move(onLoaded), fail] {
        auto answer = transport_->request("POST", std::string(api::route::kLoad), body, {});
        engine_.mainThread().post([this, alive, answer = std::move(answer), onLoaded, fail] {
            // This object may have gone while the request was out, so the test comes before
            // engine_ is used.
            if (alive.expired()) return;
            if (answer.status != 200) return fail(messageOf(answer));
            LoadedAd ad;
            try {
                ad = adOf(answer.body);
            } catch (const std::exception& e) {
                return fail(std::string("the ad network answered an unreadable ad: ") + e.what());
            }
            auto* web = engine_.system<engine::WebClient>();
            if (!web) return fail("no web client to fetch the ad's picture");
            web->downloadImage(
                ad.creative.url,
                [alive, ad, onLoaded, fail](const engine::Image& picture) {
                    // The download takes time of its own, so the test for a destroyed network is
                    // repeated.
                    if (alive.expired()) return;
                    // Checked before handing the ad over, since a clip's later frames would
                    // otherwise lie outside the picture.
                    if (!fits(ad, picture)) return fail("the ad's picture is smaller than its frames");
                    if (onLoaded) onLoaded(ad, picture);
                },
                [fail](const engine::WebError& error) { fail("the ad's picture failed: " + error.message); });
        });
    });
}

bool AdNetwork::show(const LoadedAd& ad, const engine::Image& creative, AdShowing showing) {
    if (overlay()) return false;
    report(ad.adId, api::event::kOpened);
    // The id and the handlers are copied into the callbacks, which run after this call has
    // returned and the caller's ad may be gone.
    std::string adId = ad.adId;
    auto onRewarded = showing.onRewarded;
    AdOverlay::show(
        engine_, ad, creative,
        [this, adId, onRewarded] { report(adId, api::event::kCompleted, onRewarded); },
        [this, adId, onClosed = showing.onClosed] {
            report(adId, api::event::kClosed);
            if (onClosed) onClosed();
        });
    if (showing.onOpened) showing.onOpened();
    return true;
}

// Looks the overlay up by name each time instead of keeping a pointer, because the overlay removes
// itself when closed. An object already marked destroyed counts as no ad, so the next show can go
// ahead.
AdOverlay* AdNetwork::overlay() const {
    auto* object = engine_.scenes().persistentScene().find(AdOverlay::kObjectName);
    if (!object || object->isDestroyed()) return nullptr;
    return object->getComponent<AdOverlay>();
}

void AdNetwork::report(const std::string& adId, std::string_view event, std::function<void(const AdReward&)> onReward) {
    json body = {{f::kAdId, adId}, {f::kEvent, event}};
    if (!rewardUser_.empty()) body[f::kUserId] = rewardUser_;
    std::weak_ptr<int> alive = alive_;
    // The event is copied to a string because the view's text need not outlive this call.
    transport_->enqueue([this, alive, body = body.dump(), event = std::string(event), onReward = std::move(onReward)] {
        auto answer = transport_->request("POST", std::string(api::route::kEvent), body, {});
        engine_.mainThread().post([alive, answer = std::move(answer), event, onReward] {
            if (alive.expired()) return;
            // A refused or failed event is only logged: no reward is paid and the event is not
            // sent again.
            if (answer.status != 200) return log::info("ads: the '{}' event was refused: {}", event, messageOf(answer));
            auto parsed = json::parse(answer.body, nullptr, false);
            // An answer without a reward is not an error; it just ends here without calling
            // onReward.
            if (!parsed.is_object() || !parsed.contains(f::kReward)) return;
            const json& r = parsed[f::kReward];
            AdReward reward{r.value(std::string(f::kType), std::string()), r.value(std::string(f::kAmount), 0.0)};
            if (onReward) onReward(reward);
        });
    });
}

}  // namespace pool::platform::ads
