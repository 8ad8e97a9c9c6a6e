#pragma once
// "LoginSplash": the login screen with its three dialogs (e-mail login, registration, password
// reset), the loading screen, and the long-lived components made here: PlayFabManager,
// FacebookManager and the connection-lost dialog.

#include "game/social/FacebookManager.h"
#include "game/social/ServiceAddresses.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pool::engine {
class Scene;
class SceneManager;
}  // namespace pool::engine

namespace pool::game {

class FlowTrace;

inline constexpr std::string_view kLoginScene = "LoginSplash";

/// What the login scene hands to the components it makes.
struct LoginSceneSettings {
    ServiceAddresses services;
    FlowTrace* trace = nullptr;               // --trace
    std::optional<ScriptedLogin> login;       // --login, made once
    /// Opens the social sign-in page; none: the desktop's browser.
    std::function<bool(const std::string& url)> openSignInPage;
};

/// Creates the login scene's objects; the long-lived ones only when none lives yet.
void buildLoginScene(engine::Scene& scene, LoginSceneSettings& settings);
/// Registers the builder under kLoginScene; `settings` must outlive the scene manager.
void registerLoginScene(engine::SceneManager& scenes, LoginSceneSettings& settings);

}  // namespace pool::game
