#pragma once
// The long-lived component that decides, each time a full-screen ad is due (ShowAd), between the
// house ad (our own app's picture from the house-ads server, at the attempts its schedule names)
// and the ad network's interstitial; it also runs the house-ad panel and its two buttons.

#include "platform/engine/core/Component.h"
#include "platform/engine/web/Download.h"

#include <string>
#include <vector>

namespace pool::engine {
class GameObject;
}

namespace pool::game {

enum class ScreenOrientation;

class AdMobObjectController : public engine::Component {
  public:
    // Fields in declaration order.
    int showAttempts = 0;
    bool loadedAdmob = false;
    std::string AndroidCallerID = "android";
    std::string IOSCallerID = "ios";
    std::string WPCallerID = "wp";
    engine::DownloadHandle www_image;
    std::vector<std::string> frames;
    std::vector<int> adsShowed;
    std::string APIUrl;  // the house-ads server followed by "/ServerPlay/default.php?"
    bool canPushButtons = true;
    engine::GameObject* admobAdsObject = nullptr;
    engine::GameObject* adView = nullptr;
    engine::GameObject* loadingPanel = nullptr;
    std::string storeAppID;
    int attempts = 0;
    bool isVisible = false;

    /// The house-ads server (scheme, host and port) the pictures come from.
    std::string houseAdsServer;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    /// Shows a full-screen ad now: the house ad at a scheduled attempt, else the interstitial.
    void ShowAd();
    void openAppStore();
    void closeAd();
    void enableButtons();
    void destroy();

    /// The fetch routine: 2 s, the schedule, then the picture.
    engine::Routine fetchHouseAd();

  private:
    bool housePictureUsable() const;
    void showHouseAd();
    void hidePanel();
    ScreenOrientation orientation() const;

    // Whether the window was full screen when the house ad took it out: closing the ad goes back
    // to the player's own window mode, never to a full screen the player did not choose.
    bool wasFullScreen_ = false;
};

}  // namespace pool::game
