#pragma once
// The social network as the game sees it: initialisation with its two callbacks, the access
// token of the signed-in user, graph requests, invitations through the recipient picker and link
// sharing through the share dialog. A long-lived engine system; find it with
// engine.system<SocialPlatform>(). While one of its screens covers the game it says so through
// the shown/hidden callback.

#include "platform/engine/core/EngineSystem.h"
#include "platform/social/SocialClient.h"

#include <functional>
#include <memory>
#include <string>

namespace pool::engine {
class Engine;
}

namespace pool::platform::social {

class SocialDialogOverlay;

class SocialPlatform : public engine::EngineSystem {
public:
    /// `engine` must outlive the system.
    SocialPlatform(engine::Engine& engine, SocialClientConfig config);
    ~SocialPlatform() override;

    /// Initialises; `onInitialised` runs on the next drain of the main-thread queue, and
    /// `onShownHidden(false)` / `(true)` whenever a screen of the network covers / uncovers the game.
    void init(std::function<void()> onInitialised, std::function<void(bool gameShown)> onShownHidden);
    bool isInitialized() const { return initialized_; }
    /// The app-activation call (counted; the stand-in has no analytics).
    void activateApp() { ++activations_; }
    int activations() const { return activations_; }

    /// The signed-in user's token and id (empty before a sign-in).
    void setAccessToken(std::string token, std::string userId);
    std::string accessToken() const { return client_.accessToken(); }
    const std::string& userId() const { return userId_; }

    SocialClient& client() { return client_; }

    /// A graph request ("me?fields=first_name", "/me/invitable_friends?...").
    void graphRequest(const std::string& query, std::function<void(const GraphResult&)> onAnswer);
    /// An invitation: opens the recipient picker, sends to the picked friends (or cancels) and
    /// answers once. Without a signed-in user, or while another dialog is open, it answers an error.
    void appRequest(const AppRequestParams& params, std::function<void(const AppRequestResult&)> onAnswer);
    /// A link share through the share dialog; answers once.
    void shareLink(const ShareParams& params, std::function<void(const ShareResult&)> onAnswer);

    /// The open picker or share dialog, or null.
    SocialDialogOverlay* openDialog() const;

private:
    void covered(bool covering);
    bool refuseWhileBusy(const std::function<void(const std::string&)>& fail);

    engine::Engine& engine_;
    SocialClient client_;
    std::function<void(bool)> onShownHidden_;
    std::string userId_;
    bool initialized_ = false;
    bool dialogPending_ = false;  // a dialog is being opened or is open
    int activations_ = 0;
};

}  // namespace pool::platform::social
