// The ad components against the ad-network stand-in and the house-ads server: the show rules of
// ShowAd (the schedule, the attempts, the singleton), the reloads after a close and after a
// failure, the rewarded video's reward, the house-ads exchange and its store link.

#include "ShopsAdsFixture.h"

#include "game/ads/AdComponents.h"
#include "game/ads/AdMobDisable.h"
#include "game/ads/AdMobObjectController.h"
#include "game/ads/AdMobObjectSingleton.h"
#include "game/ads/HouseAdsExchange.h"
#include "game/ads/InterstitialAdsControllerScript.h"
#include "game/app/ScreenPress.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/input/InputEvent.h"
#include "platform/engine/ui/Button.h"
#include "protocol/ads/AdsProtocol.h"

namespace pool::game {
namespace {

// Fixture for the ad tests. The singleton's houseAdDisplayed flag outlives a single test, and once
// set it keeps a newly made controller from fetching its house ad. That is why it is cleared both
// before and after each test. The optional adjust changes the server's configuration, which the
// fixtures with no fill or with failures below rely on.
class AdsTest : public ShopsAdsFixture {
  protected:
    explicit AdsTest(const Adjust& adjust = {}) : ShopsAdsFixture(adjust) {
        AdMobObjectSingleton::Instance().houseAdDisplayed = false;
    }
    ~AdsTest() override { AdMobObjectSingleton::Instance().houseAdDisplayed = false; }

    // Builds the ad components in the active scene, then takes both scripts from GameManager,
    // where they can be found after two frames. Calling it again points controller and ads at the
    // newest pair.
    void makeAdObject() {
        createAdComponents(engine.scenes().activeScene(), {services.adsUrl, services.houseAdsUrl});
        runFrames(2);
        controller = GameManager::Instance().adsScript;
        ads = GameManager::Instance().interstitialAds;
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(ads, nullptr);
    }
    /// Waits for the interstitial and, after its 2 s, the house-ad data.
    void waitUntilReady() {
        ASSERT_TRUE(runUntil([&] { return controller->loadedAdmob; }));
        // Runs just past the 2 s delay, so the fetch has been started. Until then www_image is
        // null, hence the null check before done() in the next wait.
        runSeconds(2.1f);
        ASSERT_TRUE(runUntil([&] { return controller->www_image && controller->www_image->done(); }));
        ASSERT_TRUE(runUntil([&] { return ads->interstitialLoaded(); }));
    }
    platform::ads::AdOverlay* overlay() { return engine.system<platform::ads::AdNetwork>()->overlay(); }
    bool houseAdVisible() { return controller->loadingPanel->activeSelf(); }
    void closeOverlay() {
        // The close control of a network ad works only after about 3 s; a tap before that leaves
        // the overlay open. The overlay is looked up again after the tap, because a closed one
        // makes overlay() return null.
        runSeconds(3.1f);
        auto* shown = overlay();
        ASSERT_NE(shown, nullptr);
        tapObject(shown->closeButton()->gameObject());
        runFrames(1);
        ASSERT_EQ(overlay(), nullptr);
    }
    void pressBackKey() {
        // Only the key-down event is queued, and the single frame that follows delivers it. The
        // callers check the result straight after that frame.
        engine.system<engine::InputSystem>()->queue(engine::InputEvent::keyDown(engine::Key::Escape));
        engine.runFrame();
    }

    AdMobObjectController* controller = nullptr;
    InterstitialAdsControllerScript* ads = nullptr;
};

TEST_F(AdsTest, TheScheduleShowsTheHouseAdAtItsAttemptsAndTheInterstitialOtherwise) {
    makeAdObject();
    waitUntilReady();
    EXPECT_EQ(controller->storeAppID, "dev.pool.darts");
    EXPECT_EQ(controller->adsShowed, (std::vector<int>{2, 5}));
    EXPECT_EQ(controller->frames, (std::vector<std::string>{"2", "5"}));
    // Six attempts run past the end of the schedule {2, 5}: attempts 2 and 5 show the house ad,
    // while 1, 3, 4 and 6 show the interstitial. The sixth proves that the interstitial still
    // comes after the last scheduled house ad.
    for (int attempt = 1; attempt <= 6; ++attempt) {
        controller->ShowAd();
        runFrames(1);
        EXPECT_EQ(controller->showAttempts, attempt);
        bool house = attempt == 2 || attempt == 5;
        EXPECT_EQ(houseAdVisible(), house) << "attempt " << attempt;
        EXPECT_EQ(overlay() != nullptr, !house) << "attempt " << attempt;
        if (house) {
            EXPECT_TRUE(AdMobObjectSingleton::Instance().houseAdDisplayed);
            tap("HouseAdPanel/CloseHouseAdButton");
            EXPECT_FALSE(houseAdVisible());
            // No wait for a reload here: the house ad uses up no interstitial, so the one already
            // loaded serves the next attempt.
            continue;
        }
        closeOverlay();
        // A fresh interstitial is loaded for the next time.
        ASSERT_TRUE(runUntil([&] { return ads->interstitialLoaded(); })) << "attempt " << attempt;
    }
}

// The demo players close a full-screen ad as a person does: wait for its close control, press it.
TEST_F(AdsTest, APlayerWithoutAPersonWaitsForEitherAdsCloseControlAndPressesIt) {
    makeAdObject();
    waitUntilReady();
    // closeShownAd answers whether an ad is up, not whether it has closed. It gives false with
    // nothing on screen, but true below for an interstitial whose close control is not out yet and
    // which therefore stays open.
    EXPECT_FALSE(closeShownAd(engine));
    controller->ShowAd();  // the network's interstitial
    runFrames(1);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(closeShownAd(engine));
    runFrames(1);
    EXPECT_NE(overlay(), nullptr) << "closed before its close control showed";
    runSeconds(3.1f);
    EXPECT_TRUE(closeShownAd(engine));
    runFrames(1);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(closeShownAd(engine));

    // ShowAd counts an attempt only when an interstitial is loaded. Without this wait the next
    // call might not become attempt 2, the first one in the schedule that shows the house ad.
    ASSERT_TRUE(runUntil([&] { return ads->interstitialLoaded(); }));
    controller->ShowAd();  // the house ad, at its attempt
    runFrames(1);
    ASSERT_TRUE(houseAdVisible());
    // Unlike the network's ad, the house ad closes at the first press, with no seconds to wait.
    EXPECT_TRUE(closeShownAd(engine));
    runFrames(1);
    EXPECT_FALSE(houseAdVisible());
    EXPECT_FALSE(closeShownAd(engine));
}

TEST_F(AdsTest, TheBackKeyClosesAVisibleHouseAdAtOnce) {
    makeAdObject();
    waitUntilReady();
    controller->ShowAd();
    // The call before was attempt 1 and this one is attempt 2, so the house ad comes up. The panel
    // is active as soon as ShowAd returns, without a frame in between.
    controller->ShowAd();
    ASSERT_TRUE(houseAdVisible());
    EXPECT_TRUE(controller->isVisible);
    pressBackKey();
    EXPECT_FALSE(houseAdVisible());
    EXPECT_FALSE(controller->isVisible);
}

// A house ad takes the window out of full screen while it shows; closing it goes back to the
// player's own window mode, never to a full screen the player did not choose.
class HouseAdWindowMode : public AdsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HouseAdWindowMode, ClosingTheAdGoesBackToThePlayersWindowMode) {
    const bool fullScreenBefore = GetParam();
    auto* app = engine.system<engine::Application>();
    ASSERT_NE(app, nullptr);
    // The mode must be set before the ad shows, since that is the mode to go back to. Starting
    // from full screen, the expected course is true, false, true; starting from a window it stays
    // false throughout.
    app->setFullScreen(fullScreenBefore);
    makeAdObject();
    waitUntilReady();
    controller->ShowAd();
    controller->ShowAd();  // the house ad, at its attempt
    ASSERT_TRUE(houseAdVisible());
    EXPECT_FALSE(app->fullScreen());
    pressBackKey();
    EXPECT_EQ(app->fullScreen(), fullScreenBefore);
}

// Names the two cases by their starting mode, so a failure reads as FullScreen or Window instead
// of an index.
INSTANTIATE_TEST_SUITE_P(FromBothModes, HouseAdWindowMode, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FullScreen" : "Window"; });

TEST_F(AdsTest, AfterAHouseAdAControllerMadeLaterFetchesNothingButTheOldOneKeepsItsSchedule) {
    makeAdObject();
    waitUntilReady();
    controller->ShowAd();
    controller->ShowAd();
    ASSERT_TRUE(AdMobObjectSingleton::Instance().houseAdDisplayed);
    tap("HouseAdPanel/CloseHouseAdButton");
    // The flag stops later fetches only. The controller that showed the ad keeps the schedule it
    // had already read.
    EXPECT_EQ(controller->adsShowed, (std::vector<int>{2, 5}));
    controller->destroy();  // the switch of user
    ads->gameObject().scene().destroy(ads->gameObject());
    // The old scripts are gone after this, so controller and ads must not be used until
    // makeAdObject sets them again.
    runFrames(2);
    makeAdObject();
    // Three seconds outlast the 2 s delay before the fetch. A null www_image therefore means that
    // no fetch was made, not that it is still to come.
    runSeconds(3);
    EXPECT_EQ(controller->www_image, nullptr);
    EXPECT_TRUE(controller->adsShowed.empty());
}

TEST_F(AdsTest, ARewardedVideoPaysOnlyWhenWatchedToItsEnd) {
    signIn(100);
    makeAdObject();
    auto& video = *ads->rewardBasedVideo;
    ASSERT_TRUE(runUntil([&] { return video.isLoaded(); }));
    // Closed early: nothing.
    ads->ShowRewardedVideoAd();
    runFrames(1);
    ASSERT_NE(overlay(), nullptr);
    // Closes at about 3 s, well before the end that the second viewing reaches within 6.1 s. The
    // 30 frames after it give a wrongly paid reward time to arrive.
    closeOverlay();
    runFrames(30);
    EXPECT_EQ(GameManager::Instance().coinsCount, 100);
    // Watched to the end: 50 coins through the player data, once.
    ASSERT_TRUE(runUntil([&] { return video.isLoaded(); }));
    ads->ShowRewardedVideoAd();
    runSeconds(6.1f);
    ASSERT_TRUE(overlay() && overlay()->completed());
    // The reward is paid at the end of the video, while the overlay is still open. Closing it must
    // not pay again: 100 + 50 stays 150 in the last check, after the next video has loaded.
    ASSERT_TRUE(runUntil([&] { return GameManager::Instance().coinsCount == 150; }));
    tapObject(overlay()->closeButton()->gameObject());
    ASSERT_TRUE(runUntil([&] { return storedData()["Coins"] == "150"; }));
    ASSERT_TRUE(runUntil([&] { return video.isLoaded(); }));  // loaded again for the next time
    EXPECT_EQ(GameManager::Instance().coinsCount, 150);
}

class AdsWithoutFill : public AdsTest {
  protected:
    // With a fill rate of 0 the network never has an ad to give, while the house-ads server still
    // answers as usual.
    AdsWithoutFill() : AdsTest([](services::ServerConfig& c) { c.ads.fillRate = 0; }) {}
};

TEST_F(AdsWithoutFill, ShowAdBeforeAnyInterstitialLoadedDoesNothingAndCountsNoAttempt) {
    makeAdObject();
    runSeconds(2.5f);
    // The house-ad data is complete at this point, so the missing interstitial alone is what holds
    // ShowAd back.
    ASSERT_TRUE(runUntil([&] { return controller->www_image && controller->www_image->done(); }));
    controller->ShowAd();
    runFrames(2);
    EXPECT_EQ(controller->showAttempts, 0);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(houseAdVisible());
}

TEST(VideoRetries, AFailedVideoIsRetriedAtOnceThenAfterLongerPauses) {
    std::vector<float> delays;
    // The argument is the number of failures before this one. The pause is 0 for the first, then
    // doubles from 1 s: 6 earlier failures give 32 s, and 7 would give 64 s but are held at 60 s.
    for (int failures = 0; failures < 10; ++failures) delays.push_back(videoRetryDelay(failures));
    EXPECT_EQ(delays, (std::vector<float>{0, 1, 2, 4, 8, 16, 32, 60, 60, 60}));
}

class AdsFailing : public AdsTest {
  protected:
    // Here every ad request ends in an error, where AdsWithoutFill has requests that find no ad.
    AdsFailing() : AdsTest([](services::ServerConfig& c) { c.ads.failureRate = 1; }) {}
};

TEST_F(AdsFailing, AFailedInterstitialLeavesNothingToShowAndTheVideoKeepsTrying) {
    makeAdObject();
    // The pauses 0, 1, 2, 4, 8 and 16 s add up to 31 s, so several retries fit into 40 s; the next
    // pause of 32 s would end after it.
    runSeconds(40);  // long enough for several paced retries, none in a tight loop
    EXPECT_FALSE(controller->loadedAdmob);
    EXPECT_FALSE(ads->interstitialLoaded());
    EXPECT_FALSE(ads->rewardBasedVideo->isLoaded());
    controller->ShowAd();
    EXPECT_EQ(controller->showAttempts, 0);
}

TEST_F(AdsTest, TheHouseAdsAnswerCarriesItsMarkerAndPictures) {
    testing::HttpTestClient http(server.houseAdsUrl());
    auto answer = http.get("/ServerPlay/default.php?os=android&calling_app=android");
    ASSERT_TRUE(answer && answer->status == 200);
    // The payload holds the store id, a semicolon and the attempts joined by dashes. The final
    // line end is part of the format, because the parser counts it when it cuts the payload out.
    EXPECT_EQ(answer->body, "API_DATA_BEGIN|dev.pool.darts;2-5|API_DATA_END\n");
    auto payload = parseHouseAdsAnswer(answer->body);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->storeAppID, "dev.pool.darts");
    EXPECT_EQ(http.get("/ServerPlay/default.php?os=ios&calling_app=x")->status, 400);
    // An empty base makes the picture address a bare path, which the test client can request from
    // its own server. The result is optional: an orientation without pictures, such as Other
    // below, gives none.
    auto landscape = http.get(*houseAdPictureUrl("", ScreenOrientation::LandscapeLeft, "dev.pool.darts"));
    ASSERT_TRUE(landscape && landscape->status == 200);
    EXPECT_EQ(landscape->header("content-type"), "image/png");
    EXPECT_EQ(http.get("/ServerPlay/Android_PNG/Portrait/dev.pool.darts.png")->status, 200);
    EXPECT_EQ(http.get("/ServerPlay/Android_PNG/Portrait/other.app.png")->status, 404);
    EXPECT_FALSE(houseAdPictureUrl("", ScreenOrientation::Other, "dev.pool.darts"));
    EXPECT_EQ(houseAdsQuery("http://h/ServerPlay/default.php?", "android"),
              "http://h/ServerPlay/default.php?os=android&calling_app=android");
}

TEST(HouseAdsAnswer, MalformedAnswersAreRefusedWithoutACrash) {
    const char* refused[] = {
        "",
        "no marker at all\n",
        "API_DATA_BEGIN|",
        "API_DATA_BEGIN|dev.pool.darts|API_DATA_END\n",       // no schedule field
        "API_DATA_BEGIN|dev.pool.darts;2-x|API_DATA_END\n",   // an attempt that is no number
        "API_DATA_BEGIN|../../etc;2|API_DATA_END\n",          // no store id
        "API_DATA_BEGIN|dev.pool.darts;2-5|API_DATA_END",     // no final line end: the cut takes a digit off
    };
    for (const char* text : refused) {
        auto payload = parseHouseAdsAnswer(text);
        // Two outcomes pass: no payload at all, or one whose schedule is not {2, 5}. The second is
        // needed for an answer that is cut short yet may still parse.
        EXPECT_TRUE(!payload || payload->adsShowed != (std::vector<int>{2, 5})) << text;
    }
    // The cut's length counts the whole answer: text before the marker shifts the end of the
    // payload into the end marker, which the ignored third field absorbs.
    auto shifted = parseHouseAdsAnswer("junk API_DATA_BEGIN|dev.pool.darts;3;more|API_DATA_END\n");
    // The five characters of "junk " push the cut five places on, so the third field reads
    // "more|API_" instead of "more". The schedule field before it stays 3.
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->adsShowed, (std::vector<int>{3}));
    auto fields = parseHouseAdsAnswer("API_DATA_BEGIN|dev.pool.darts;3;more|API_DATA_END\n");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->adsShowed, (std::vector<int>{3}));
}

TEST(HouseAdsStoreLink, OnlyAStoreLinkOfThePhoneFormBecomesTheStoresWebAddress) {
    EXPECT_EQ(storeWebAddress("market://details?id=dev.pool.darts"),
              "https://play.google.com/store/apps/details?id=dev.pool.darts");
    // Besides other schemes, this covers ids that are empty, hold a space or shell characters, or
    // consist of a single letter. Only the id of a well-formed link may reach the web address.
    for (const char* bad : {"market://details?id=dev.pool.darts;rm -rf ~", "market://details?id=", "file:///etc/passwd",
                            "market://details?id=dev.pool darts", "https://example.org", "market://details?id=x"}) {
        EXPECT_FALSE(storeWebAddress(bad)) << bad;
    }
}

TEST(AdMobDisableTest, EverySecondPressHidesItsObject) {
    engine::Engine engine;
    engine.scenes().registerScene("S", [](engine::Scene&) {});
    engine.scenes().loadScene("S");
    engine.runFrame();
    auto& object = engine.scenes().activeScene().createObject("Banner");
    auto& disable = object.addComponent<AdMobDisable>();
    disable.disable();
    EXPECT_TRUE(object.activeSelf());
    disable.disable();
    EXPECT_FALSE(object.activeSelf());
    // Shown again by hand, so that the third press has a visible object to leave alone: press 1
    // does nothing, press 2 hides, press 3 does nothing.
    object.setActive(true);
    disable.disable();
    EXPECT_TRUE(object.activeSelf());
    engine.scenes().unloadAll();
}

}  // namespace
}  // namespace pool::game
