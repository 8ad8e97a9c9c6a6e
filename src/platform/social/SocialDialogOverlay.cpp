/*
 * Builds the invitation picker and the share dialog as overlay panels and reports the player's
 * choice once through a callback. showPicker and showShare create the object, store the callback
 * and then build the widgets. Clicks on rows change the set of picked ids, and refreshPicks
 * redraws from that set. Send, Post and Cancel set answered_, call the callback and end in
 * finish(), which destroys the object; if it is destroyed without an answer, onDestroy reports a
 * cancellation.
 */
#include "platform/social/SocialDialogOverlay.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/UiBuild.h"
#include "platform/engine/web/WebClient.h"

namespace pool::platform::social {

using namespace engine;
using Align = ui::Text::Alignment;

namespace {

// The social network's own look, apart from the game's.
const Color kDim = Color(0, 0, 0, 0.62f);
// Also the face of Send and Post, the ticked boxes and the stripe of the link preview.
const Color kHeader = Color::fromBytes(59, 89, 152);
const Color kBody = Color::fromBytes(246, 247, 249);
const Color kInk = Color::fromBytes(29, 33, 41);
const Color kMuted = Color::fromBytes(96, 103, 112);
const Color kRowEven = Color::fromBytes(255, 255, 255);
const Color kRowOdd = Color::fromBytes(240, 242, 245);
const Color kBoxOff = Color::fromBytes(205, 210, 218);
const Color kCancelFace = Color::fromBytes(228, 230, 235);

constexpr float kPanelWidth = 1040;
constexpr float kPickerHeight = 880;
constexpr float kShareHeight = 600;
constexpr float kHeaderHeight = 96;
// The distance from one row to the next; the row itself is 4 shorter, which leaves a gap.
constexpr float kRowHeight = 104;
// Must clear the header and the message: the message starts at 96 + 18 = 114 and is 80 high, so it
// ends at 194.
constexpr float kListTop = 200;     // below the panel's top
// Must clear the buttons, which reach 36 + 84 = 120 above the bottom edge.
constexpr float kListBottom = 140;  // above the panel's bottom
constexpr Vector3 kActionSize{240, 84};

SocialDialogOverlay& makeOverlay(Engine& engine) {
    GameObject& object = engine.scenes().persistentScene().createObject(SocialDialogOverlay::kObjectName);
    object.addComponent<ui::Canvas>().sortingOrder = SocialDialogOverlay::kSortingOrder;
    return object.addComponent<SocialDialogOverlay>();
}

ui::RectDef at(Vector3 anchor, Vector3 pivot, Vector3 position, Vector3 size) { return {anchor, pivot, position, size}; }

}  // namespace

// The returned reference is valid only until the overlay is answered or destroyed, since the
// overlay removes itself.
SocialDialogOverlay& SocialDialogOverlay::showPicker(Engine& engine, const AppRequestDialog& dialog, PickerAnswer answer) {
    auto& overlay = makeOverlay(engine);
    overlay.pickerAnswer_ = std::move(answer);
    overlay.buildPicker(dialog);
    return overlay;
}

SocialDialogOverlay& SocialDialogOverlay::showShare(Engine& engine, const ShareDialog& dialog, ShareAnswer answer) {
    auto& overlay = makeOverlay(engine);
    overlay.shareAnswer_ = std::move(answer);
    overlay.buildShare(dialog);
    return overlay;
}

// Builds what both dialogs share, the dimmed background, the panel and its header, and returns the
// panel's transform for the caller to fill. Positions are relative to the anchor with y pointing
// up, so offsets from the top edge are negative.
Transform& SocialDialogOverlay::buildFrame(const std::string& heading, float height) {
    Transform& root = transform();
    ui::addPanel(root, "Dim", at({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {0, 0}), kDim).getComponent<ui::RectTransform>()->stretch();
    auto& panel = ui::addPanel(root, "Panel", at({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {kPanelWidth, height}), kBody);
    auto& header = ui::addPanel(panel.transform(), "Header", at({0.5f, 1}, {0.5f, 1}, {}, {kPanelWidth, kHeaderHeight}),
                                kHeader);
    ui::addLabel(header.transform(), "Title", at({0, 0.5f}, {0, 0.5f}, {36, 0}, {kPanelWidth - 72, kHeaderHeight}),
                 heading, 40, Align::MiddleLeft);
    return panel.transform();
}

// Creates the widgets first and applies the preselection last, because refreshPicks works on the
// rows, the count and the Send button made here.
void SocialDialogOverlay::buildPicker(const AppRequestDialog& dialog) {
    maxRecipients_ = dialog.maxRecipients;
    Transform& panel = buildFrame(dialog.title.empty() ? "Invite friends" : dialog.title, kPickerHeight);
    ui::addLabel(panel, "Message", at({0, 1}, {0, 1}, {36, -kHeaderHeight - 18}, {kPanelWidth - 72, 80}), dialog.message,
                 30, Align::MiddleLeft, kInk, true);
    // 880 - 200 - 140 = 540, room for about five rows; the rest is reached by scrolling.
    float listHeight = kPickerHeight - kListTop - kListBottom;
    auto& view = ui::addPanel(panel, "FriendsList", at({0.5f, 1}, {0.5f, 1}, {0, -kListTop}, {kPanelWidth - 48, listHeight}),
                              kRowOdd);
    auto& scroll = view.gameObject().addComponent<ui::ScrollRect>();
    auto& viewport = ui::addPanel(view.transform(), "Viewport", at({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {0, 0}), Color(1, 1, 1, 0));
    viewport.getComponent<ui::RectTransform>()->stretch();
    viewport.gameObject().addComponent<ui::RectMask>();
    auto& content = ui::addPanel(viewport.transform(), "Content", at({0.5f, 1}, {0.5f, 1}, {}, {0, 0}), Color(1, 1, 1, 0));
    auto* contentRect = content.getComponent<ui::RectTransform>();
    // Anchored along the whole top edge, so a width delta of 0 means the viewport's width, and the
    // height below grows downwards with the rows.
    contentRect->setAnchors({0, 1}, {1, 1});
    // Ten candidates give 10 * 104 = 1040, more than the 540 visible.
    contentRect->sizeDelta = {0, kRowHeight * static_cast<float>(dialog.candidates.size())};
    scroll.content = contentRect;
    scroll.viewport = viewport.getComponent<ui::RectTransform>();
    for (std::size_t i = 0; i < dialog.candidates.size(); ++i)
        addCandidateRow(content.transform(), dialog.candidates[i], static_cast<int>(i));
    if (dialog.candidates.empty())
        ui::addLabel(view.transform(), "NoFriends", at({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {kPanelWidth - 96, 80}),
                     "No friends to invite", 32, Align::MiddleCenter, kMuted);
    countText_ = &ui::addLabel(panel, "Count", at({0, 0}, {0, 0}, {36, 36}, {420, kActionSize.y}), "", 28,
                               Align::MiddleLeft, kMuted);
    // Cancel sits left of Send: its right edge is 36 + 240 + 24 = 300 from the panel's edge, which
    // leaves a gap of 24 between the buttons.
    cancelButton_ = &ui::addButton(panel, "Cancel", at({1, 0}, {1, 0}, {-36 - kActionSize.x - 24, 36}, kActionSize),
                                   kCancelFace, "Cancel", 32, kInk, [this] { cancel(); });
    sendButton_ = &ui::addButton(panel, "Send", at({1, 0}, {1, 0}, {-36, 36}, kActionSize), kHeader, "Send", 32,
                                 Color::white(), [this] { send(); });
    for (const auto& id : dialog.selected) picked_.insert(id);
    // Needed even without a preselection: it writes the first count and disables Send while
    // nothing is picked.
    refreshPicks();
}

void SocialDialogOverlay::addCandidateRow(Transform& content, const SocialCandidate& candidate, int index) {
    float width = kPanelWidth - 48;
    // The click handler keeps its own copy of the id, because the candidate belongs to the
    // caller's dialog, which may be gone by the time of a click.
    auto& row = ui::addButton(content, "Friend" + std::to_string(index),
                              at({0.5f, 1}, {0.5f, 1}, {0, -kRowHeight * static_cast<float>(index)}, {width, kRowHeight - 4}),
                              index % 2 ? kRowOdd : kRowEven, "", 10, kInk, [this, id = candidate.id] { toggle(id); });
    Transform& r = row.transform();
    auto& avatar = ui::addPanel(r, "FriendAvatar", at({0, 0.5f}, {0, 0.5f}, {20, 0}, {80, 80}), kBoxOff);
    // Starts at 124, which is the avatar's 20 + 80 plus a gap of 24, and ends at 124 + 732 = 856,
    // before the box that begins at 904.
    ui::addLabel(r, "FriendName", at({0, 0.5f}, {0, 0.5f}, {124, 0}, {width - 260, 80}), candidate.name, 34,
                 Align::MiddleLeft, kInk);
    auto& box = ui::addPanel(r, "Pick", at({1, 0.5f}, {1, 0.5f}, {-28, 0}, {60, 60}), kBoxOff);
    auto& mark = ui::addLabel(box.transform(), "Mark", at({0.5f, 0.5f}, {0.5f, 0.5f}, {}, {60, 60}), "", 40);
    // Registered before the early return below, so rows without a picture can be picked too.
    rows_.push_back({candidate.id, &row.gameObject(), &box, &mark});
    auto* web = engine().system<WebClient>();
    if (!web || candidate.pictureUrl.empty()) return;
    // The download's callback holds this raw pointer, so the download must be cancelled before the
    // row goes; finish() and onDestroy() do that.
    ui::Image* picture = &avatar;
    downloads_.push_back(web->downloadImage(
        candidate.pictureUrl,
        [picture](const engine::Image& image) {
            picture->sprite = Sprite::of(Texture::fromImage(image));
            picture->color = Color::white();
        },
        [](const WebError& error) { log::debug("social: a friend's picture failed: {}", error.message); }));
}

// Uses the same frame and button places as the picker but has no picks, so refreshPicks is not
// called and Post is not tied to a selection.
void SocialDialogOverlay::buildShare(const ShareDialog& dialog) {
    Transform& panel = buildFrame("Share a link", kShareHeight);
    auto& card = ui::addPanel(panel, "LinkPreview", at({0.5f, 1}, {0.5f, 1}, {0, -kHeaderHeight - 36}, {kPanelWidth - 72, 300}),
                              kRowEven);
    Transform& c = card.transform();
    ui::addPanel(c, "Stripe", at({0, 0.5f}, {0, 0.5f}, {}, {12, 300}), kHeader);
    ui::addLabel(c, "LinkTitle", at({0, 1}, {0, 1}, {40, -24}, {kPanelWidth - 150, 110}),
                 dialog.title.empty() ? dialog.link : dialog.title, 34, Align::UpperLeft, kInk, true);
    ui::addLabel(c, "LinkDescription", at({0, 1}, {0, 1}, {40, -144}, {kPanelWidth - 150, 70}), dialog.description, 26,
                 Align::UpperLeft, kMuted, true);
    ui::addLabel(c, "LinkAddress", at({0, 0}, {0, 0}, {40, 20}, {kPanelWidth - 150, 50}), dialog.link, 24,
                 Align::MiddleLeft, kMuted);
    cancelButton_ = &ui::addButton(panel, "Cancel", at({1, 0}, {1, 0}, {-36 - kActionSize.x - 24, 36}, kActionSize),
                                   kCancelFace, "Cancel", 32, kInk, [this] { cancel(); });
    sendButton_ = &ui::addButton(panel, "Post", at({1, 0}, {1, 0}, {-36, 36}, kActionSize), kHeader, "Post", 32,
                                 Color::white(), [this] { post(); });
}

// Removes the id if it was picked, otherwise adds it if there is room. With a maximum of 2 and two
// picks, a third click does nothing until one is removed; a maximum of 0 means no limit.
void SocialDialogOverlay::toggle(const std::string& candidateId) {
    if (answered_ || !pickerAnswer_) return;
    if (picked_.erase(candidateId) == 0) {
        bool full = maxRecipients_ > 0 && picked_.size() >= static_cast<std::size_t>(maxRecipients_);
        if (full) return;
        picked_.insert(candidateId);
    }
    refreshPicks();
}

// Sets every row from picked_ instead of changing just the clicked one, so the display cannot
// drift from the set.
void SocialDialogOverlay::refreshPicks() {
    for (auto& row : rows_) {
        bool on = picked_.contains(row.id);
        row.box->color = on ? kHeader : kBoxOff;
        row.mark->text = on ? "\u2713" : "";
    }
    if (countText_) {
        std::string count = std::to_string(picked_.size()) + " selected";
        if (maxRecipients_ > 0) count += " of at most " + std::to_string(maxRecipients_);
        countText_->text = count;
    }
    if (sendButton_) sendButton_->interactable = !picked_.empty();
}

engine::GameObject* SocialDialogOverlay::rowOf(const std::string& candidateId) const {
    for (const auto& row : rows_)
        if (row.id == candidateId) return row.object;
    return nullptr;
}

void SocialDialogOverlay::send() {
    if (answered_ || !pickerAnswer_ || picked_.empty()) return;
    // Set before the callback runs, so a click or a destruction during it cannot produce a second
    // answer.
    answered_ = true;
    auto answer = std::move(pickerAnswer_);
    std::vector<std::string> inListOrder;
    // Walks the rows, not the set, so the recipients are reported in the order shown.
    for (const auto& row : rows_)
        if (picked_.contains(row.id)) inListOrder.push_back(row.id);
    answer(false, inListOrder);
    finish();
}

void SocialDialogOverlay::post() {
    if (answered_ || !shareAnswer_) return;
    answered_ = true;
    auto answer = std::move(shareAnswer_);
    answer(false);
    finish();
}

void SocialDialogOverlay::cancel() {
    if (answered_) return;
    answerCancelled();
    finish();
}

// Each show function stores just one of the two callbacks, so at most one is called here.
// std::exchange empties the member before the call, so it cannot be called again.
void SocialDialogOverlay::answerCancelled() {
    answered_ = true;
    if (pickerAnswer_) std::exchange(pickerAnswer_, {})(true, {});
    if (shareAnswer_) std::exchange(shareAnswer_, {})(true);
}

// Callers make this their last step, because the object that owns the overlay is destroyed here.
void SocialDialogOverlay::finish() {
    for (auto& download : downloads_) download->cancel();
    downloads_.clear();
    gameObject().scene().destroy(gameObject());
}

void SocialDialogOverlay::onDestroy() {
    // After finish() the list is already empty; this covers an overlay that is destroyed from
    // outside.
    for (auto& download : downloads_) download->cancel();
    downloads_.clear();
    // The opener still gets its answer, as a cancellation, when no button was used.
    if (!answered_) answerCancelled();
}

}  // namespace pool::platform::social
