/*
 * Builds the login scene's object tree in code and links its widgets to the managers that act on
 * them. LoginBuilder makes the screens first, noting the widgets in one LoginScreens record, and
 * then copies those pointers into PlayFabManager and FacebookManager, which may have survived from
 * an earlier visit. Clicks take the other direction: each button looks its manager up through
 * GameManager at the moment of the press. When the scene unloads, a hook makes both managers drop
 * their screen pointers. The connection-lost dialog is a canvas of its own, with offline play,
 * retry and quit.
 */
#include "game/i18n/LanguageToggle.h"
#include "game/i18n/GameLocalization.h"
#include "game/scenes/LoginScene.h"

#include "game/scenes/FrontDoorUi.h"
#include "game/screens/QuitOnEscapeOrBack.h"
#include "game/screens/StartScriptController.h"
#include "game/ads/AdComponents.h"
#include "game/social/ConnectionLostController.h"
#include "game/net/BackgroundNotice.h"
#include "game/social/PlayFabManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

using namespace engine;

namespace {

// Scene values: canvas units on the 1920x1080 reference.
constexpr int kBackgroundOrder = 0;
// The canvas orders leave gaps: felt at 0, the login screens at 10 and the connection-lost dialog
// at 100, so other canvases can be placed between them.
constexpr int kScreenOrder = 10;
constexpr int kConnectionLostOrder = 100;
constexpr Vector3 kLoginPanelSize{760, 600};
// Three of these are stacked 130 apart in the login panel, which leaves 26 units between
// neighbours (130 - 104).
constexpr Vector3 kLoginButtonSize{600, 104};
constexpr Vector3 kDialogSize{900, 760};
constexpr Vector3 kFieldSize{720, 92};
constexpr Vector3 kConfirmSize{420, 100};
// Two of these stand side by side at x = -185 and 185: the centres are 370 apart and the width is
// 330, so 40 units stay free between them.
constexpr Vector3 kSmallButtonSize{330, 80};
constexpr Vector3 kCloseSize{76, 76};
constexpr int kMessageFontSize = 32;
const Color kTitleColor = Color::fromBytes(255, 236, 170);
const Color kErrorColor = Color::fromBytes(255, 120, 110);
const Color kInfoColor = Color::fromBytes(170, 230, 255);

/// What a click calls on the social-network component, whichever one lives at that moment.
std::function<void()> onFacebook(void (FacebookManager::*handler)()) {
    // The manager is looked up per click and not captured, because the buttons are made before
    // buildLongLived has found or created it. With no manager alive the click does nothing.
    return [handler] {
        if (auto* fb = GameManager::Instance().facebookManager) (fb->*handler)();
    };
}
// The same late lookup for PlayFabManager. The confirm buttons of the three account dialogs use
// it, while opening and closing the dialogs goes through onFacebook.
std::function<void()> onPlayFab(void (PlayFabManager::*handler)()) {
    return [handler] {
        if (auto* pm = GameManager::Instance().playfabManager) (pm->*handler)();
    };
}

// Anchor and pivot are both the parent's middle, so `position` is the offset between the two
// centres, with y growing upwards.
ui::RectDef at(Vector3 position, Vector3 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, position, size}; }
// Anchor and pivot are both the top right corner; the negative offsets move the element 22 units
// inwards from each edge.
ui::RectDef topRight(Vector3 size) { return {{1, 1}, {1, 1}, {-22, -22}, size}; }

/// A text that cycles its dots while it shows: "Logging in", "Logging in.", ...
class LoadingDots : public Component {
  public:
    // The text without its dots, in English; it is set right after the component is added.
    std::string base;
    void update() override {
        auto* text = getComponent<ui::Text>();
        if (!text) return;
        // 2.5 steps a second, so each state lasts 0.4 s and the cycle 1.6 s. At 1.0 s the product
        // is 2.5, cut to 2, which gives "Logging in..". Unscaled time keeps the dots moving even
        // if game time is slowed or stopped.
        int dots = static_cast<int>(time().unscaledTime() * 2.5) % 4;
        // The dots are joined on before the translation, so localizedLine is asked for the whole
        // dotted line and not for the base alone.
        text->text = localizedLine(engine(), base + std::string(static_cast<std::size_t>(dots), '.'));
    }
};

// Widgets collected by the build methods for buildLongLived to hand on. The pointers own nothing;
// the objects belong to the scene, and a field is null until its build method has run.
struct LoginScreens {
    GameObject* loginCanvas = nullptr;
    GameObject* splashCanvas = nullptr;
    GameObject* idLoginDialog = nullptr;
    GameObject* idRegisterDialog = nullptr;
    GameObject* forgetPasswordDialog = nullptr;
    ui::InputField* loginEmail = nullptr;
    ui::InputField* loginPassword = nullptr;
    // Kept as an object, since its words are fixed and only its visibility matters here;
    // registerInvalid and resetInformation are kept as texts, so their words can be replaced.
    GameObject* loginInvalid = nullptr;
    ui::InputField* registerEmail = nullptr;
    ui::InputField* registerPassword = nullptr;
    ui::InputField* registerNickname = nullptr;
    ui::Text* registerInvalid = nullptr;
    ui::InputField* resetEmail = nullptr;
    ui::Text* resetInformation = nullptr;
    GameObject* fbLoginButton = nullptr;
    GameObject* socialWait = nullptr;
    ui::Text* socialWaitAddress = nullptr;
    ui::Text* loginMessage = nullptr;
};

// Lives only for the one build call. A callback that outlasts the build must therefore not capture
// `this`, `s_` or `ui_`; those below capture plain values or look their target up.
class LoginBuilder {
  public:
    LoginBuilder(Scene& scene, LoginSceneSettings& settings) : scene_(scene), settings_(settings), ui_(scene) {}

    void build() {
        GameObject& background = ui_.canvas("LoginBackground", kBackgroundOrder);
        ui_.picture(ui_.fill("Felt", background.transform()), ui_.background());
        GameObject& root = ui_.canvas("LoginScreens", kScreenOrder);
        buildTitle(root.transform());
        buildLoginCanvas(root.transform());
        buildSplash(root.transform());
        buildLoginDialog(root.transform());
        buildRegisterDialog(root.transform());
        buildResetDialog(root.transform());
        buildSocialWait(root.transform());
        scene_.createObject("QuitOnEscapeOrBack").addComponent<QuitOnEscapeOrBack>();
        auto& start = scene_.createObject("StartScript").addComponent<StartScriptController>();
        // The start script gets both canvases, the splash built hidden and the login panel built
        // visible.
        start.splashCanvas = s_.splashCanvas;
        start.LoginCanvas = s_.loginCanvas;
        // Has to follow all the screen builders: it copies the pointers out of s_, and any not yet
        // filled in would reach the managers as null.
        buildLongLived();
        // The managers can outlive this scene, so their pointers to its widgets must go when it
        // does, or they would dangle. The hook captures nothing and checks both managers again, as
        // either may be gone by then.
        root.addComponent<UnloadHook>([] {
            GameManager& gm = GameManager::Instance();
            if (gm.playfabManager) gm.playfabManager->clearScreenLinks();
            if (gm.facebookManager) gm.facebookManager->clearScreenLinks();
        });
    }

  private:
    void buildTitle(Transform& root) {
        auto& title = ui_.label("GameTitle", root, {{0.5f, 1}, {0.5f, 1}, {0, -60}, {1200, 170}}, "POOL", 150,
                                kTitleColor, true);
        title.wrap = false;
        ui_.label("GameSubtitle", root, {{0.5f, 1}, {0.5f, 1}, {0, -230}, {1200, 60}}, "Eight-ball for two", 42,
                  Color::fromBytes(210, 240, 220));
    }

    void buildLoginCanvas(Transform& root) {
        auto& panel = ui_.element("LoginCanvas", root, at({0, -150}, kLoginPanelSize));
        ui_.panel(panel.gameObject(), Color::fromBytes(20, 40, 34, 235), Color::fromBytes(8, 20, 16, 235), 40);
        s_.loginCanvas = &panel.gameObject();
        Transform& p = panel.transform();
        ui_.label("LoginTitle", p, at({0, 220}, {680, 80}), "Welcome!", 52, kTitleColor, true);
        // Empty and hidden at first; FacebookManager receives it in buildLongLived and can fill
        // and show it later.
        s_.loginMessage = &ui_.label("LoginMessage", p, at({0, 160}, {700, 44}), "", 28, kErrorColor);
        s_.loginMessage->gameObject().setActive(false);
        auto& fb = ui_.button("FbLoginButton", p, at({0, 90}, kLoginButtonSize), "Sign in with Social",
                              ButtonStyle::Secondary, onFacebook(&FacebookManager::FBLogin));
        s_.fbLoginButton = &fb.gameObject();
        ui_.button("IDLoginButton", p, at({0, -40}, kLoginButtonSize), "Log in with e-mail", ButtonStyle::Primary,
                   onFacebook(&FacebookManager::IDLoginButtonPressed));
        ui_.button("GuestLoginButton", p, at({0, -170}, kLoginButtonSize), "Play as guest", ButtonStyle::Gold,
                   onFacebook(&FacebookManager::GuestLogin));
    }

    // The splash covers the whole root and starts hidden. The start script and both managers get
    // the same object, so any of them can switch it.
    void buildSplash(Transform& root) {
        GameObject& splash = ui_.fill("SplashCanvas", root);
        s_.splashCanvas = &splash;
        auto& loading = ui_.label("LoadingText", splash.transform(), at({0, -200}, {900, 90}), "Logging in", 56,
                                  Color::white(), true);
        loading.alignment = ui::Text::Alignment::MiddleCenter;
        loading.gameObject().addComponent<LoadingDots>().base = "Logging in";
        splash.setActive(false);
    }

    // The handler is a member pointer, so each dialog passes its own close method while place,
    // size and style stay the same.
    ui::Button& closeButton(const std::string& name, Transform& panel, void (FacebookManager::*handler)()) {
        return ui_.button(name, panel, topRight(kCloseSize), "X", ButtonStyle::Quiet, onFacebook(handler));
    }

    void buildLoginDialog(Transform& root) {
        Transform& p = ui_.dialog("IdLoginDialog", root, kDialogSize, "LoginDialogTitle", "Log in");
        // ui_.dialog returns the inner panel, where the widgets go. Its parent is the dialog as a
        // whole, and that is the object to show or hide; switching the panel alone would leave the
        // parent active.
        s_.idLoginDialog = &p.parent()->gameObject();
        closeButton("CloseLoginDialogButton", p, &FacebookManager::CloseLoginDialog);
        s_.loginEmail = &ui_.inputField("LoginEmail", p, at({0, 180}, kFieldSize), "E-mail address");
        s_.loginPassword = &ui_.inputField("LoginPassword", p, at({0, 70}, kFieldSize), "Password", true);
        auto& invalid = ui_.label("LoginInvalidEmailorPassword", p, at({0, -20}, {760, 60}),
                                  "Wrong e-mail or password", kMessageFontSize, kErrorColor);
        invalid.gameObject().setActive(false);
        s_.loginInvalid = &invalid.gameObject();
        // Nothing is passed along with the click: PlayFabManager reads the fields itself, through
        // the pointers set in buildLongLived.
        ui_.button("LoginConfirmButton", p, at({0, -120}, kConfirmSize), "Log in", ButtonStyle::Primary,
                   onPlayFab(&PlayFabManager::LoginWithEmailAccount));
        ui_.button("ShowRegisterButton", p, at({-185, -260}, kSmallButtonSize), "Register", ButtonStyle::Secondary,
                   onFacebook(&FacebookManager::showRegisterDialog));
        ui_.button("ShowForgetPasswordButton", p, at({185, -260}, kSmallButtonSize), "Forgot password?",
                   ButtonStyle::Quiet, onFacebook(&FacebookManager::showForgetPasswordDialog));
    }

    void buildRegisterDialog(Transform& root) {
        Transform& p = ui_.dialog("IdRegisterDialog", root, kDialogSize, "RegisterDialogTitle", "Register");
        s_.idRegisterDialog = &p.parent()->gameObject();
        closeButton("CloseRegisterDialogButton", p, &FacebookManager::CloseRegisterDialog);
        // The three fields stand 105 apart at a height of 92, so 13 units separate them. The last
        // one ends at -56 and the message below starts at -70.
        s_.registerEmail = &ui_.inputField("RegisterEmail", p, at({0, 200}, kFieldSize), "E-mail address");
        s_.registerPassword =
            &ui_.inputField("RegisterPassword", p, at({0, 95}, kFieldSize), "Password (6 characters or more)", true);
        s_.registerNickname = &ui_.inputField("RegisterNickname", p, at({0, -10}, kFieldSize), "Nickname");
        // Holds a general message from the start; as a text it can be given a more exact one
        // before it is shown.
        s_.registerInvalid = &ui_.label("RegisterInvalidInput", p, at({0, -100}, {800, 60}), "Invalid input specified",
                                        kMessageFontSize, kErrorColor);
        s_.registerInvalid->gameObject().setActive(false);
        ui_.button("RegisterConfirmButton", p, at({0, -220}, kConfirmSize), "Register", ButtonStyle::Primary,
                   onPlayFab(&PlayFabManager::RegisterNewAccountWithID));
    }

    void buildResetDialog(Transform& root) {
        Transform& p = ui_.dialog("ForgetPasswordDialog", root, {900, 560}, "ForgetPasswordTitle", "Reset password");
        s_.forgetPasswordDialog = &p.parent()->gameObject();
        closeButton("CloseForgetPasswordButton", p, &FacebookManager::CloseForgetPasswordDialog);
        s_.resetEmail = &ui_.inputField("ResetPasswordEmail", p, at({0, 90}, kFieldSize), "E-mail address");
        // Starts empty in the information colour, not the error colour of the other two dialogs'
        // messages.
        s_.resetInformation = &ui_.label("ResetPasswordInformationText", p, at({0, -10}, {820, 60}), "",
                                         kMessageFontSize, kInfoColor);
        s_.resetInformation->gameObject().setActive(false);
        ui_.button("ResetPasswordConfirmButton", p, at({0, -140}, kConfirmSize), "Send", ButtonStyle::Primary,
                   onPlayFab(&PlayFabManager::resetPassword));
    }

    void buildSocialWait(Transform& root) {
        Transform& p = ui_.dialog("SocialWaitDialog", root, {1100, 560}, "SocialWaitTitle", "Signing in");
        s_.socialWait = &p.parent()->gameObject();
        ui_.label("SocialWaitText", p, at({0, 100}, {1000, 100}),
                  "Finish signing in on the page that opened in your browser.", 34, Color::white())
            .wrap = true;
        // Without a browser that opens, the player can open the page by hand (or cancel).
        ui_.label("SocialWaitAddressTitle", p, at({0, 25}, {1000, 50}),
                  "No page opened? Open this address in a browser:", 28, kInfoColor);
        // Empty here; the address is known only once a sign-in starts, so FacebookManager gets the
        // text to fill in.
        s_.socialWaitAddress = &ui_.label("SocialWaitAddress", p, at({0, -45}, {1040, 90}), "", 22, Color::white());
        // An address can be longer than one line of 1040 units; the height of 90 leaves room for
        // further lines at size 22.
        s_.socialWaitAddress->wrap = true;
        ui_.button("CancelSocialSignInButton", p, at({0, -180}, {320, 96}), "Cancel", ButtonStyle::Quiet,
                   onFacebook(&FacebookManager::cancelSocialSignIn));
    }

    // Finds or creates the components that live on between scenes, then points them at the widgets
    // just built. On a second visit the managers are found and kept, but their widget pointers are
    // all replaced.
    void buildLongLived() {
        Scene& persistent = scene_.engine().scenes().persistentScene();
        // Inactive objects count too: a controller that happens to be hidden would otherwise be
        // missed and made a second time. The name must match the canvas name in
        // buildConnectionLost.
        if (!persistent.findIncludingInactive("ConnectionLostController")) buildConnectionLost();
        createAdComponents(scene_, {settings_.services.adsUrl, settings_.services.houseAdsUrl});
        PlayFabManager* pm = nullptr;
        if (GameObject* o = persistent.findIncludingInactive("PlayFabManager")) pm = o->getComponent<PlayFabManager>();
        // Services and trace are given only to a new manager; one that is found keeps what it had.
        if (!pm) {
            GameObject& glue = scene_.createObject("PlayFabManager");
            pm = &glue.addComponent<PlayFabManager>();
            glue.addComponent<BackgroundNotice>();
            pm->services = settings_.services;
            pm->trace = settings_.trace;
        }
        // Set on every visit, outside the check above, because the unload hook cleared the
        // pointers to the previous login screen.
        pm->loginCanvas = s_.loginCanvas;
        pm->splashCanvas = s_.splashCanvas;
        pm->loginEmail = s_.loginEmail;
        pm->loginPassword = s_.loginPassword;
        pm->loginInvalidEmailorPassword = s_.loginInvalid;
        pm->regiterEmail = s_.registerEmail;
        pm->registerPassword = s_.registerPassword;
        pm->registerNickname = s_.registerNickname;
        pm->registerInvalidInput = s_.registerInvalid;
        pm->registerCanvas = s_.idRegisterDialog;
        pm->resetPasswordEmail = s_.resetEmail;
        pm->resetPasswordInformationText = s_.resetInformation;

        FacebookManager* fb = nullptr;
        if (GameObject* o = persistent.findIncludingInactive("FacebookManager")) fb = o->getComponent<FacebookManager>();
        if (!fb) fb = &scene_.createObject("FacebookManager").addComponent<FacebookManager>();
        // Many of these are the same widgets PlayFabManager got, so a widget added to a dialog may
        // have to be linked in both lists.
        fb->splashCanvas = s_.splashCanvas;
        fb->loginCanvas = s_.loginCanvas;
        fb->idLoginDialog = s_.idLoginDialog;
        fb->idRegisterDialog = s_.idRegisterDialog;
        fb->forgetPasswordDialog = s_.forgetPasswordDialog;
        fb->loginEmail = s_.loginEmail;
        fb->loginPassword = s_.loginPassword;
        fb->regiterEmail = s_.registerEmail;
        fb->registerPassword = s_.registerPassword;
        fb->registerNickname = s_.registerNickname;
        fb->resetPasswordEmail = s_.resetEmail;
        fb->loginInvalidEmailorPassword = s_.loginInvalid;
        fb->registerInvalidInput = s_.registerInvalid;
        fb->resetPasswordInformationText = s_.resetInformation;
        fb->FbLoginButton = s_.fbLoginButton;
        fb->socialWaitDialog = s_.socialWait;
        fb->socialWaitAddress = s_.socialWaitAddress;
        fb->loginMessage = s_.loginMessage;
        // Unlike PlayFabManager's services, these two settings are written again on every visit.
        fb->socialUrl = settings_.services.socialUrl;
        fb->openSignInPage = settings_.openSignInPage;
        // The exchange empties the caller's settings, so the scripted login runs once and not
        // again after a return to this scene. A plain move would leave the optional engaged. With
        // no login given, the manager's own value is left alone.
        if (settings_.login) fb->scriptedLogin = std::exchange(settings_.login, std::nullopt);
    }

    // Uses a canvas of its own and not the login root, so the dialog does not depend on the login
    // screens and can stay after they are gone.
    void buildConnectionLost() {
        GameObject& root = ui_.canvas("ConnectionLostController", kConnectionLostOrder);
        auto& controller = root.addComponent<ConnectionLostController>();
        // With all services local, losing the network does not cut the game off from them, so the
        // reachability check is turned off.
        controller.checkReachability = !servicesOnThisMachine();
        Transform& p = ui_.dialog("ConnectionLostDialog", root.transform(), {1100, 700}, "ConnectionLostTitle",
                                  "Connection lost");
        controller.dialog = &p.parent()->gameObject();
        controller.messageText = &ui_.label("ConnectionLostMessage", p, at({0, 165}, {980, 120}), "", 36,
                                            Color::white());
        controller.messageText->wrap = true;
        ui_.label("PlayOfflineText", p, at({0, 70}, {980, 56}), "Play offline on this device", 34, kInfoColor);
        // Makes a click handler for one level: 0 is two players on this device, 1 to 3 are the
        // computer's levels. The level is captured by value, as the loop variable is gone when the
        // click comes.
        auto offline = [](int level) {
            return [level] {
                if (auto* c = GameManager::Instance().connectionLost) c->playOffline(level);
            };
        };
        ui_.button("OfflineTwoPlayersButton", p, at({-250, -15}, {420, 90}), "Two players", ButtonStyle::Primary,
                   offline(0));
        ui_.label("AgainstComputerText", p, at({250, -15}, {420, 56}), "Against the computer", 32, kInfoColor);
        const char* levels[] = {"Easy", "Medium", "Hard"};
        // Levels count from 1 but the names from 0, hence level - 1. The centres fall at x = -330,
        // 0 and 330; at a width of 290 that leaves gaps of 40.
        for (int level = 1; level <= 3; ++level)
            ui_.button("OfflineComputer" + std::to_string(level) + "Button", p,
                       at({-330.0f + 330 * (level - 1), -120}, {290, 86}), levels[level - 1], ButtonStyle::Secondary,
                       offline(level));
        ui_.button("RetryButton", p, at({-220, -255}, {340, 90}), "Try again", ButtonStyle::Gold, [] {
            if (auto* c = GameManager::Instance().connectionLost) c->retry();
        });
        ui_.button("QuitButton", p, at({220, -255}, {340, 90}), "Quit", ButtonStyle::Danger, [] {
            if (auto* c = GameManager::Instance().connectionLost) c->closeApp();
        });
    }

    // True only if all four addresses point to this machine; a single remote one keeps the
    // reachability check on. The ad addresses have no part in it.
    bool servicesOnThisMachine() const {
        // Bare host names are compared whole, so an empty one counts as remote.
        auto local = [](const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; };
        auto urlHostLocal = [&](const std::string& url) {
            return url.find("://127.0.0.1") != std::string::npos || url.find("://localhost") != std::string::npos;
        };
        const ServiceAddresses& s = settings_.services;
        return urlHostLocal(s.backendUrl) && urlHostLocal(s.socialUrl) && local(s.rooms.host) && local(s.chat.host);
    }

    Scene& scene_;
    // A reference that is not const, because buildLongLived takes the scripted login out of the
    // caller's settings.
    LoginSceneSettings& settings_;
    FrontDoorUi ui_;
    LoginScreens s_;
};

}  // namespace

void buildLoginScene(Scene& scene, LoginSceneSettings& settings) {
    // The builder is a temporary and is destroyed at the end of this statement; what it made stays
    // in the scene.
    LoginBuilder(scene, settings).build();
    // Runs after the build, when the scene's texts already exist.
    addLoginLocalization(scene);
}

void registerLoginScene(SceneManager& scenes, LoginSceneSettings& settings) {
    // The lambda keeps a reference and runs at each load of the scene, so every load sees the
    // current settings, including a login already used up.
    scenes.registerScene(std::string(kLoginScene), [&settings](Scene& scene) { buildLoginScene(scene, settings); });
}

}  // namespace pool::game
