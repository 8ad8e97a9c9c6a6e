#pragma once
// The localisation of a scene when it starts: in Arabic, the login scene's three button captions
// are emptied; the Arabic captions stand on the buttons in texts of their own ("ArabicCaption"),
// set through the text fixer.

#include "platform/engine/core/Component.h"

#include <string>

namespace pool::engine::ui {
class Text;
}

namespace pool::game {

class LocalizationManager : public engine::Component {
  public:
    /// The captions of the e-mail, social-network and guest login buttons.
    engine::ui::Text* IDLogin = nullptr;
    engine::ui::Text* FbLogin = nullptr;
    engine::ui::Text* GuestLogin = nullptr;
    /// The scene the component was made in.
    std::string sceneName;

    void awake() override;
    void start() override;

  private:
    void showArabicCaption(engine::ui::Text& caption, const std::string& english);
};

}  // namespace pool::game
