/*
 * Carries one interstitial from the network to the screen: loadAd() fills ad_ and creative_, and
 * show() hands both back to the network. The network's callbacks reach the object through a weak
 * Guard, so they do nothing once it is gone.
 */
#include "platform/ads/InterstitialAd.h"

#include "platform/ads/AdNetwork.h"

namespace pool::platform::ads {

InterstitialAd::InterstitialAd(AdNetwork& network, std::string unitId)
    : network_(network), unitId_(std::move(unitId)), guard_(std::make_shared<Guard>(Guard{this})) {}

InterstitialAd::~InterstitialAd() { guard_->ad = nullptr; }

void InterstitialAd::loadAd() {
    std::weak_ptr<Guard> guard = guard_;
    network_.load(
        AdFormat::Interstitial, unitId_,
        [guard](const LoadedAd& ad, const engine::Image& creative) {
            auto g = guard.lock();
            if (!g || !g->ad) return;
            g->ad->ad_ = ad;
            g->ad->creative_ = creative;
            // Set before onAdLoaded runs, so the handler may call show() at once.
            g->ad->loaded_ = true;
            if (g->ad->onAdLoaded) g->ad->onAdLoaded();
        },
        [guard](const std::string& message) {
            auto g = guard.lock();
            if (g && g->ad && g->ad->onAdFailedToLoad) g->ad->onAdFailedToLoad(message);
        });
}

void InterstitialAd::show() {
    if (!isLoaded()) return;
    std::weak_ptr<Guard> guard = guard_;
    // The handler is looked up when the event fires, so one assigned after show() still runs.
    auto call = [guard](std::function<void()> InterstitialAd::*event) {
        return [guard, event] {
            auto g = guard.lock();
            if (g && g->ad && g->ad->*event) (g->ad->*event)();
        };
    };
    // The empty slot is the reward's. If the network refuses, shown_ stays false and show() can be
    // tried again.
    if (network_.show(ad_, creative_, {call(&InterstitialAd::onAdOpening), {}, call(&InterstitialAd::onAdClosed)}))
        shown_ = true;
}

}  // namespace pool::platform::ads
