/*
 * Holds one pending action while the panel is up and runs it at most once. Both answers close the
 * panel and drop the action, and the frame number of the last Escape keeps one key press from
 * serving twice.
 */
#include "game/screens/ConfirmDialog.h"

#include "game/i18n/GameLocalization.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

void ConfirmDialog::ask(const std::string& english, const std::string& arabic, std::function<void()> yes) {
    yes_ = std::move(yes);
    if (question) showLocalizedSentence(*question, engine(), english, arabic);
    if (panel) panel->setActive(true);
    backKeyFrame_ = frame();  // the Escape that opened it does not close it
}

bool ConfirmDialog::asking() const { return panel && panel->activeSelf(); }

bool ConfirmDialog::tookBackKeyThisFrame() const { return backKeyFrame_ == frame(); }

std::int64_t ConfirmDialog::frame() const { return static_cast<std::int64_t>(engine().time().frameCount()); }

void ConfirmDialog::answerYes() {
    // The action leaves yes_ before it runs, so it may call ask() again: the new question's action
    // and panel are then not wiped by this answer.
    auto yes = std::move(yes_);
    yes_ = nullptr;
    if (panel) panel->setActive(false);
    if (yes) yes();
}

void ConfirmDialog::answerNo() {
    yes_ = nullptr;
    if (panel) panel->setActive(false);
}

void ConfirmDialog::update() {
    auto* input = engine().system<engine::InputSystem>();
    if (tookBackKeyThisFrame() || !asking() || !input || !input->input().backKeyWentDown()) return;
    backKeyFrame_ = frame();
    answerNo();
}

}  // namespace pool::game
