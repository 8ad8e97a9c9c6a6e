#pragma once
// The way in: the login and menu scenes with the services' addresses from the deployment and the
// command line, the trace of the way to the menu, and a login the command line asks for.

#include "game/app/GameOptions.h"
#include "game/scenes/LoginScene.h"
#include "game/social/FlowTrace.h"

#include <memory>
#include <ostream>
#include <string>

namespace pool::engine {
class Engine;
}

namespace pool::game {

/// What the login scene gets from the command line, or the reason the options are refused.
struct FrontDoorSettings {
    LoginSceneSettings login;
    std::string error;  // empty when the options are good
};

/// The addresses (command line over deployment over defaults), the trace and the scripted login.
/// `trace` may be null (no --trace); `environmentPassword` is $POOL_LOGIN_PASSWORD, if set.
FrontDoorSettings frontDoorSettings(const GameOptions& options, FlowTrace* trace, const char* environmentPassword);

/// Registers "LoginSplash" and "Menu"; with a trace, adds the watcher that reports every scene
/// loaded. `settings` must outlive the engine's scenes.
void registerFrontDoor(engine::Engine& engine, LoginSceneSettings& settings);

}  // namespace pool::game
