/*
 * Builds the ad's panels on a new persistent object and then drives them from one clock, elapsed_,
 * which update advances. The clock selects the clip's frame, fires the completion and swaps the
 * countdown for the close button. The ad ends through close or through destruction of the object;
 * both take onClosed_ out before calling it, so the owner hears of the end once.
 */
#include "platform/ads/AdOverlay.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/UiBuild.h"

#include <algorithm>
#include <cmath>

namespace pool::platform::ads {

using namespace engine;
using Align = ui::Text::Alignment;

namespace {

const Color kBackdrop = Color(0, 0, 0, 1);
const Color kBadge = Color::fromBytes(250, 204, 21);
const Color kChip = Color(0, 0, 0, 0.55f);
// The countdown and the close button share this size and the same corner, so one replaces the
// other in place.
constexpr Vector3 kCloseSize{96, 96};

}  // namespace

AdOverlay& AdOverlay::show(Engine& engine, const LoadedAd& ad, const engine::Image& creative,
                           std::function<void()> onCompleted, std::function<void()> onClosed) {
    GameObject& object = engine.scenes().persistentScene().createObject(kObjectName);
    object.addComponent<ui::Canvas>().sortingOrder = kSortingOrder;
    auto& overlay = object.addComponent<AdOverlay>();
    overlay.ad_ = ad;
    overlay.onCompleted_ = std::move(onCompleted);
    overlay.onClosed_ = std::move(onClosed);
    // Has to follow the assignment of ad_, which build reads to choose the first frame and decide
    // on a progress bar.
    overlay.build(creative);
    return overlay;
}

void AdOverlay::build(const engine::Image& creative) {
    Transform& root = transform();
    ui::addPanel(root, "Backdrop", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {0, 0}}, kBackdrop)
        .getComponent<ui::RectTransform>()
        ->stretch();
    picture_ = &ui::addPanel(root, "Creative", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {0, 0}}, Color::white());
    picture_->getComponent<ui::RectTransform>()->stretch();
    picture_->sprite = Sprite::of(Texture::fromImage(creative));
    picture_->preserveAspect = true;
    picture_->raycastTarget = false;
    showFrame(0);
    auto& badge = ui::addPanel(root, "AdBadge", {{0, 1}, {0, 1}, {24, -24}, {84, 52}}, kBadge);
    ui::addLabel(badge.transform(), "Text", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, {84, 52}}, "Ad", 32, Align::MiddleCenter,
                 Color::fromBytes(20, 20, 20));
    auto& chip = ui::addPanel(root, "Countdown", {{1, 1}, {1, 1}, {-24, -24}, kCloseSize}, kChip);
    countdown_ = &ui::addLabel(chip.transform(), "Text", {{0.5f, 0.5f}, {0.5f, 0.5f}, {}, kCloseSize}, "", 44);
    closeButton_ = &ui::addButton(root, "CloseAdButton", {{1, 1}, {1, 1}, {-24, -24}, kCloseSize}, kChip, "\u2715", 52,
                                  Color::white(), [this] { close(); });
    closeButton_->gameObject().setActive(false);
    // progress_ stays null for a still picture, so code that uses it must first check for a clip.
    if (ad_.creative.clip) {
        auto& track = ui::addPanel(root, "VideoTrack", {{0.5f, 0}, {0.5f, 0}, {0, 24}, {1600, 14}}, Color(1, 1, 1, 0.3f));
        progress_ = &ui::addPanel(track.transform(), "VideoProgress", {{0, 0.5f}, {0, 0.5f}, {}, {0, 14}}, kBadge);
    }
}

void AdOverlay::showFrame(int frame) {
    frame_ = frame;
    const AdCreative& c = ad_.creative;
    if (!c.clip || c.columns < 1) return;
    // Frames run left to right, then row by row. With 4 columns of 200 by 100 frames, frame 5 is
    // column 1, row 1, and its rect starts at (200, 100).
    int column = frame % c.columns, row = frame / c.columns;
    picture_->sprite.rect = {static_cast<float>(column * c.width), static_cast<float>(row * c.height),
                             static_cast<float>(c.width), static_cast<float>(c.height)};
}

void AdOverlay::update() {
    if (closed_) return;
    elapsed_ += engine().time().unscaledDeltaTime();
    const AdCreative& c = ad_.creative;
    if (c.clip && c.frames > 1 && c.frameSeconds > 0) {
        // Time is capped at the clip's length, so the picture stops on its last frame while the ad
        // remains open. At 2.6 s with 0.25 s frames, step 10 of an 8-frame clip shows frame 2.
        int frame = static_cast<int>(std::min(elapsed_, c.seconds) / c.frameSeconds) % c.frames;
        if (frame != frame_) showFrame(frame);
        // The 0.001 floor avoids dividing by zero when the clip has no length.
        progress_->getComponent<ui::RectTransform>()->sizeDelta.x =
            1600.0f * static_cast<float>(std::min(1.0, elapsed_ / std::max(c.seconds, 0.001)));
    }
    // Kept outside the frame block so that a one-frame clip completes too. completed_ limits this
    // to one call; a clip of length 0 completes on the first update.
    if (c.clip && !completed_ && elapsed_ >= c.seconds) {
        completed_ = true;
        if (onCompleted_) onCompleted_();
    }
    bool closable = elapsed_ >= ad_.closeAfterSeconds;
    closeButton_->gameObject().setActive(closable);
    countdown_->transform().parent()->gameObject().setActive(!closable);
    // Rounding up keeps the number at 1 or more until the button appears: with 2.6 s left it shows
    // 3.
    if (!closable) countdown_->text = std::to_string(static_cast<int>(std::ceil(ad_.closeAfterSeconds - elapsed_)));
}

bool AdOverlay::close() {
    if (closed_ || elapsed_ < ad_.closeAfterSeconds) return false;
    // Set before the callback runs, so a second close returns false and update stops.
    closed_ = true;
    gameObject().scene().destroy(gameObject());
    if (auto onClosed = std::exchange(onClosed_, {})) onClosed();
    return true;
}

// Also covers an object removed without close, so the owner is still told.
void AdOverlay::onDestroy() {
    closed_ = true;
    if (auto onClosed = std::exchange(onClosed_, {})) onClosed();
}

}  // namespace pool::platform::ads
