// The time from ShowAd() to the ad on screen, with the ad network and the house-ads server of an
// in-process pool-server on loopback: the game's ad components in a headless engine that draws
// every frame offscreen (the software renderer, as screenshots do). For each kind of full-screen
// ad it prints the median and the 90th percentile over its runs of
//   - show: from the ShowAd() call to the end of the first frame that drew the ad, and
//   - load: for the interstitial and the video, from the load request to the ad ready to show
//     (the answer and its creative picture), which happens before ShowAd in play.
// Usage: bench_ads [RUNS]  (default 30)

#include "game/ads/AdComponents.h"
#include "game/ads/AdMobObjectController.h"
#include "game/ads/AdMobObjectSingleton.h"
#include "game/ads/InterstitialAdsControllerScript.h"
#include "game/state/GameManager.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "services/server/PoolServer.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace pool;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void print(const char* what, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    if (samples.empty()) return (void)std::printf("%-26s no samples\n", what);
    auto at = [&](double q) { return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * samples.size()))]; };
    std::printf("%-26s median %7.2f ms   p90 %7.2f ms   (%zu runs)\n", what, at(0.5), at(0.9), samples.size());
}

bool runUntil(engine::Engine& engine, const std::function<bool()>& condition) {
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        engine.runFrame();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    spdlog::set_level(spdlog::level::warn);
    auto data = std::filesystem::temp_directory_path() / ("bench-ads-" + std::to_string(::getpid()));
    services::ServerConfig config;
    config.services = {"ads", "houseads"};
    config.ports = {0, 0, 0, 0, 0, 0};
    config.dataDir = data;
    config.titleId = "BE0C";
    config.serverSecret = "a-bench-secret-of-enough-length";
    config.houseads.schedule = {};
    for (int i = 1; i <= 2 * runs; i += 2) config.houseads.schedule.push_back(i);  // odd attempts: the house ad
    services::PoolServer server(config);
    server.start();
    std::string ads = "http://127.0.0.1:" + std::to_string(server.port("ads"));
    std::string house = "http://127.0.0.1:" + std::to_string(server.port("houseads"));

    engine::Engine engine;
    engine::addEngineSystems(engine, engine::EngineSetup{.mode = engine::EngineSetup::Mode::Offscreen});
    game::addAdNetwork(engine, {ads, house});
    engine.scenes().registerScene("Empty", [](engine::Scene&) {});
    engine.scenes().loadScene("Empty");
    engine.runFrame();
    auto loadStart = Clock::now();
    game::createAdComponents(engine.scenes().activeScene(), {ads, house});
    engine.runFrame();
    auto& gm = game::GameManager::Instance();
    auto* controller = gm.adsScript;
    auto* interstitials = gm.interstitialAds;
    auto* network = engine.system<platform::ads::AdNetwork>();
    if (!runUntil(engine, [&] { return controller->loadedAdmob; })) return std::puts("no interstitial loaded"), 1;
    double firstLoad = millisecondsSince(loadStart);
    if (!runUntil(engine, [&] { return controller->www_image && controller->www_image->done(); }))
        return std::puts("no house ad loaded"), 1;

    std::vector<double> interstitialShow, houseShow, interstitialLoad, videoShow, videoLoad;
    for (int attempt = 1; attempt <= 2 * runs; ++attempt) {
        bool houseAttempt = attempt % 2 == 1;
        auto start = Clock::now();
        controller->ShowAd();
        engine.runFrame();  // the frame that draws it
        if (houseAttempt) {
            houseShow.push_back(millisecondsSince(start));
            controller->closeAd();
            game::AdMobObjectSingleton::Instance().houseAdDisplayed = false;
            continue;
        }
        if (!network->overlay()) return std::puts("the interstitial did not show"), 1;
        interstitialShow.push_back(millisecondsSince(start));
        network->overlay()->gameObject().scene().destroy(network->overlay()->gameObject());
        engine.runFrame();
        auto reload = Clock::now();
        interstitials->RequestInterstitial();  // as its close does
        if (!runUntil(engine, [&] { return interstitials->interstitialLoaded(); })) return std::puts("no reload"), 1;
        interstitialLoad.push_back(millisecondsSince(reload));
    }
    auto& video = *interstitials->rewardBasedVideo;
    for (int run = 0; run < runs; ++run) {
        auto reload = Clock::now();
        interstitials->RequestRewardBasedVideo();
        if (!runUntil(engine, [&] { return video.isLoaded(); })) return std::puts("no video"), 1;
        videoLoad.push_back(millisecondsSince(reload));
        auto start = Clock::now();
        interstitials->ShowRewardedVideoAd();
        engine.runFrame();
        if (!network->overlay()) return std::puts("the video did not show"), 1;
        videoShow.push_back(millisecondsSince(start));
        network->overlay()->gameObject().scene().destroy(network->overlay()->gameObject());
        engine.runFrame();
    }
    std::printf("ShowAd() to the ad on screen, 1920x1080 offscreen frame, stand-ins on loopback\n");
    print("house ad: show", houseShow);
    print("interstitial: show", interstitialShow);
    print("rewarded video: show", videoShow);
    print("interstitial: load", interstitialLoad);
    print("rewarded video: load", videoLoad);
    std::printf("%-26s %7.2f ms (request, creative painted and encoded on first use, download)\n",
                "first interstitial load", firstLoad);
    engine.scenes().unloadAll();
    server.stop();
    std::filesystem::remove_all(data);
    return 0;
}
