#pragma once
// The social network's own screens over the game: the recipient picker of an invitation (friends
// with their pictures, picked by a press, up to the request's maximum) and the share dialog of a
// link. The overlay lives on an object that survives scene changes, answers exactly once
// (picked recipients, post, or cancel; also cancel when it is destroyed unanswered) and then
// removes itself.

#include "platform/engine/core/Component.h"
#include "platform/engine/web/Download.h"
#include "platform/social/SocialTypes.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace pool::engine {
class GameObject;
class Transform;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace pool::engine

namespace pool::platform::social {

class SocialDialogOverlay : public engine::Component {
public:
    /// The picker's answer: the picked ids, or cancelled.
    using PickerAnswer = std::function<void(bool cancelled, const std::vector<std::string>& picked)>;
    /// The share dialog's answer: posted, or cancelled.
    using ShareAnswer = std::function<void(bool cancelled)>;

    /// Canvas order of the overlay: over every screen of the game.
    static constexpr int kSortingOrder = 1000;
    static constexpr const char* kObjectName = "SocialDialog";

    /// Shows the picker on a new object of the persistent scene; returns its overlay.
    static SocialDialogOverlay& showPicker(engine::Engine& engine, const AppRequestDialog& dialog, PickerAnswer answer);
    /// Shows the share dialog.
    static SocialDialogOverlay& showShare(engine::Engine& engine, const ShareDialog& dialog, ShareAnswer answer);

    /// What the buttons do (also for bots and tests that drive it without a pointer).
    void toggle(const std::string& candidateId);
    void send();
    void cancel();
    void post();

    const std::set<std::string>& picked() const { return picked_; }
    /// The row object of a candidate, or null.
    engine::GameObject* rowOf(const std::string& candidateId) const;
    engine::ui::Button* sendButton() const { return sendButton_; }
    engine::ui::Button* cancelButton() const { return cancelButton_; }

    void onDestroy() override;

private:
    void buildPicker(const AppRequestDialog& dialog);
    void buildShare(const ShareDialog& dialog);
    engine::Transform& buildFrame(const std::string& heading, float height);
    void addCandidateRow(engine::Transform& content, const SocialCandidate& candidate, int index);
    void refreshPicks();
    void answerCancelled();
    void finish();

    PickerAnswer pickerAnswer_;
    ShareAnswer shareAnswer_;
    int maxRecipients_ = 0;
    std::set<std::string> picked_;
    struct Row {
        std::string id;
        engine::GameObject* object;
        engine::ui::Image* box;
        engine::ui::Text* mark;
    };
    std::vector<Row> rows_;
    std::vector<engine::DownloadHandle> downloads_;
    engine::ui::Text* countText_ = nullptr;
    engine::ui::Button* sendButton_ = nullptr;
    engine::ui::Button* cancelButton_ = nullptr;
    bool answered_ = false;
};

}  // namespace pool::platform::social
