#pragma once
// A yes-or-no question before a step that cannot be undone (quitting, logging out, leaving a
// match): the step runs only on the player's yes; "No", or Escape, closes the question.

#include "platform/engine/core/Component.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pool::engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace pool::engine

namespace pool::game {

class ConfirmDialog : public engine::Component {
  public:
    engine::GameObject* panel = nullptr;  // the dialog's shade, shown while it asks
    engine::ui::Text* question = nullptr;

    /// Shows the question (in the interface's language) and runs `yes` on the player's yes.
    void ask(const std::string& english, const std::string& arabic, std::function<void()> yes);
    bool asking() const;
    /// Whether this frame's Escape opened or closed the question (so nothing else takes it).
    bool tookBackKeyThisFrame() const;
    void answerYes();
    void answerNo();
    void update() override;

  private:
    std::int64_t frame() const;
    std::function<void()> yes_;
    std::int64_t backKeyFrame_ = -1;
};

}  // namespace pool::game
