#pragma once
// A full-screen ad over the game: the creative (a picture, or a clip played frame by frame), a
// countdown, then a close button. A clip played to its end reports its completion (the reward
// of a rewarded video); closing before that pays nothing. Runs on unscaled time, so it plays on
// whatever the game's time scale is. The overlay removes itself when closed.

#include "platform/ads/AdNetwork.h"
#include "platform/engine/core/Component.h"

namespace pool::engine::ui {
class Button;
class Image;
class Text;
}  // namespace pool::engine::ui

namespace pool::platform::ads {

class AdOverlay : public engine::Component {
public:
    static constexpr int kSortingOrder = 2000;
    static constexpr const char* kObjectName = "AdOverlay";

    /// Shows the ad on a new object of the persistent scene.
    static AdOverlay& show(engine::Engine& engine, const LoadedAd& ad, const engine::Image& creative,
                           std::function<void()> onCompleted, std::function<void()> onClosed);

    /// The close button (hidden until the countdown ends).
    engine::ui::Button* closeButton() const { return closeButton_; }
    /// The frame of the clip on screen (0 for a picture).
    int frame() const { return frame_; }
    bool completed() const { return completed_; }
    /// Closes the ad when its close button may be pressed; false otherwise.
    bool close();

    void update() override;
    void onDestroy() override;

private:
    void build(const engine::Image& creative);
    void showFrame(int frame);

    LoadedAd ad_;
    std::function<void()> onCompleted_;
    std::function<void()> onClosed_;
    engine::ui::Image* picture_ = nullptr;
    engine::ui::Text* countdown_ = nullptr;
    engine::ui::Image* progress_ = nullptr;
    engine::ui::Button* closeButton_ = nullptr;
    double elapsed_ = 0;
    int frame_ = 0;
    bool completed_ = false;
    bool closed_ = false;
};

}  // namespace pool::platform::ads
