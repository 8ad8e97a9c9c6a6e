#pragma once
// The connection-lost dialog: long-lived, shown when a service cannot be reached (or the device
// has no network when it starts). Beside quitting it offers offline play, two players on this
// device or a match against the computer, and trying the login again.

#include "platform/engine/core/Component.h"

#include <string>

namespace pool::engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace pool::engine

namespace pool::game {

class ConnectionLostController : public engine::Component {
  public:
    engine::GameObject* dialog = nullptr;       // the dialog panel, hidden until needed
    engine::ui::Text* messageText = nullptr;    // says what could not be reached
    /// Whether the device's network matters: not when every service is on this machine.
    bool checkReachability = true;

    void awake() override;
    void start() override;
    void onDestroy() override;

    /// Shows the dialog with its standing text.
    void showDialog();
    /// Shows the dialog saying what failed.
    void showDialog(const std::string& message);
    void hideDialog();
    bool showing() const;
    /// Quits the application.
    void closeApp();
    /// Destroys this object at once (the switch of user).
    void destroy();
    /// Offline play from the dialog: `computerLevel` 0 for two players, 1 to 3 against the computer.
    void playOffline(int computerLevel);
    /// Back to the login scene to try the services again.
    void retry();
    /// retry() in a few seconds, unless the dialog is closed first (offline play, or a retry by hand).
    void retrySoon();
};

}  // namespace pool::game
