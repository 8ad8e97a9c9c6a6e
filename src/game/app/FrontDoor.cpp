/*
 * Turns the parsed command line into the login scene's settings, then registers the login and menu
 * scenes with the engine. The settings start from the deployment's addresses, take what the
 * options override, and carry the trace and the scripted login along. A refusal travels back as
 * text in `error`, so the caller has to look there before it hands `login` to registerFrontDoor.
 */
#include "game/app/FrontDoor.h"

#include "game/scenes/MenuScene.h"
#include "game/state/StaticStrings.h"
#include "platform/engine/core/Engine.h"

namespace pool::game {

namespace {

/// Reports every scene that becomes the active one.
class SceneTrace : public engine::Component {
  public:
    explicit SceneTrace(FlowTrace& trace) : trace_(trace) {}
    void start() override { update(); }
    void update() override {
        // Compares names once a frame, so a scene loaded again under the same name gives no second
        // line.
        const std::string& name = engine().scenes().activeScene().name();
        if (name == last_) return;
        last_ = name;
        trace_.step("scene", {{"name", name}});
    }

  private:
    FlowTrace& trace_;
    std::string last_;
};

}  // namespace

FrontDoorSettings frontDoorSettings(const GameOptions& options, FlowTrace* trace, const char* environmentPassword) {
    FrontDoorSettings out;
    ServiceAddresses& s = out.login.services;
    s = serviceAddressesOf(StaticStrings::deployment());
    if (options.backendUrl) {
        // Checking goes on after a refusal: with several bad options `error` holds the last one
        // found, and the refused URL is stored all the same.
        if (!isServiceUrl(*options.backendUrl)) out.error = "--backend-url must be an http or https URL";
        s.backendUrl = *options.backendUrl;
    }
    if (options.socialUrl) {
        if (!isServiceUrl(*options.socialUrl)) out.error = "--social-url must be an http or https URL";
        s.socialUrl = *options.socialUrl;
    }
    for (auto [given, into, flag] : {std::tuple{&options.adsUrl, &s.adsUrl, "--ads-url"},
                                     std::tuple{&options.houseAdsUrl, &s.houseAdsUrl, "--house-ads-url"}}) {
        if (!*given) continue;
        if (!isServiceUrl(**given)) out.error = std::string(flag) + " must be an http or https URL";
        *into = **given;
    }
    for (auto [given, into, flag] : {std::tuple{&options.roomsAddress, &s.rooms, "--rooms-address"},
                                     std::tuple{&options.chatAddress, &s.chat, "--chat-address"}}) {
        if (!*given) continue;
        if (auto parsed = HostPort::parse(**given)) *into = *parsed;
        else out.error = std::string(flag) + " must read HOST:PORT with a port of 1 to 65535";
    }
    out.login.trace = trace;
    if (options.login) {
        ScriptedLogin login;
        if (*options.login != "guest") {
            login.kind = ScriptedLogin::Kind::Email;
            // Cuts off the six characters of "email:", so "email:ann" gives "ann". The option
            // parser has already refused an empty rest.
            login.email = options.login->substr(6);
            if (!environmentPassword) out.error = std::string("--login email: needs the password in $") + kLoginPasswordVariable;
            else login.password = environmentPassword;
        }
        out.login.login = login;
    }
    return out;
}

void registerFrontDoor(engine::Engine& engine, LoginSceneSettings& settings) {
    registerLoginScene(engine.scenes(), settings);
    registerMenuScene(engine.scenes());
    if (settings.trace) {
        // The watcher lives in the persistent scene because it has to outlast the change from the
        // login scene to the menu.
        auto& watcher = engine.scenes().persistentScene().createObject("SceneTrace");
        watcher.addComponent<SceneTrace>(*settings.trace);
    }
}

}  // namespace pool::game
