/*
 * Builds the scene shown after a match: two player panels, the prize, the row of controls and the
 * chat parts. Nothing here decides who won; the builder leaves texts empty and badges at zero
 * scale, and hands the objects to WinnerControllerScript through its fields. That controller is
 * created before the parts linked to it, since each helper writes through the same pointer.
 * Registration stores only the builder function, so the objects are made when the scene manager
 * calls it.
 */
#include "game/scenes/WinnerScene.h"

#include "game/assets/AvatarPictures.h"
#include "game/assets/GameSounds.h"
#include "game/assets/SoundStore.h"
#include "game/scenes/FrontDoorUi.h"
#include "game/scenes/MatchChatUi.h"
#include "game/screens/MenuPictures.h"
#include "game/screens/ScreenPictures.h"
#include "game/screens/WinnerControllerScript.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

using namespace engine;

namespace {

// Scene values, canvas units of the 1920x1080 reference.
constexpr Vector3 kPanelSize{460, 560};
// Panel centres are at -520 and 520; with a width of 460 they leave -290 to 290 free for the
// prize.
constexpr float kPanelX = 520, kPanelY = 60;
constexpr float kAvatarSize = 260;
constexpr Vector3 kControlSize{330, 100};
constexpr float kWinnerSeconds = 1.4f;
const Color kBackBottom = Color::fromBytes(6, 26, 18);
const Color kPanelTop = Color::fromBytes(44, 66, 96);
const Color kPanelBottom = Color::fromBytes(20, 30, 48);
const Color kGold = Color::fromBytes(255, 214, 90);

ui::RectDef at(Vector3 position, Vector3 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, position, size}; }

std::shared_ptr<Texture> texture(Image picture) { return Texture::fromImage(std::move(picture)); }

class WinnerBuilder {
  public:
    explicit WinnerBuilder(Scene& scene) : scene_(scene), ui_(scene) {}

    void build() {
        GameObject& camera = scene_.createObject("Main Camera");
        camera.setTag("MainCamera");
        camera.addComponent<Camera>().backgroundColor = kBackBottom;
        GameObject& canvas = ui_.canvas("WinnerCanvas", 10);
        GameObject& back = ui_.fill("Background", canvas.transform());
        ui_.picture(back, ui_.background());
        Transform& c = canvas.transform();
        GameObject& controller = scene_.createObject("WinnerController");
        // Win comes first, then loss. No pointer to either source is kept here, so a lookup by
        // position depends on this order.
        for (auto sound : {assets::GameSound::Win, assets::GameSound::Loss})
            controller.addComponent<AudioSource>(assets::SoundStore::of(scene_.engine()).clip(sound));
        // Must come before the helpers below, which write through chat_ without a null check.
        chat_ = &controller.addComponent<WinnerControllerScript>();
        ui_.label("WinnerTitle", c, {{0.5f, 1}, {0.5f, 1}, {0, -40}, {1200, 100}}, "Match over", 64, kGold, true);
        buildPlayers(c);
        buildPrize(c);
        buildControls(c);
        // The height is 60 + 280 + 10 = 350, ten units above the panel's top edge, and follows the
        // panel if its size changes.
        chat_->myMessageBubble = &buildChatBubble(ui_, c, "MyMessageBubble", {-kPanelX, kPanelY + kPanelSize.y / 2 + 10, 0});
        chat_->oppoMessageBubble =
            &buildChatBubble(ui_, c, "OppoMessageBubble", {kPanelX, kPanelY + kPanelSize.y / 2 + 10, 0});
        buildPhraseDialog(ui_, c, *chat_);
    }

  private:
    GameObject& playerPanel(Transform& c, const std::string& name, float x, ui::Image*& image, ui::Text*& label) {
        auto& panel = ui_.element(name, c, at({x, kPanelY}, kPanelSize));
        ui_.panel(panel.gameObject(), kPanelTop, kPanelBottom, 30);
        auto& picture = ui_.element(name + "Avatar", panel.transform(), at({0, 50}, {kAvatarSize, kAvatarSize}));
        image = &ui_.picture(picture.gameObject(), texture(screens::roundPicture(assets::avatarPicture(x < 0 ? 0 : 5))));
        label = &ui_.label(name + "Name", panel.transform(), at({0, -150}, {420, 70}), "", 42);
        // The winner's badge grows in over the panel while the panel swells a little.
        auto& badge = ui_.label("WinnerBadge", panel.transform(), {{0.5f, 1}, {0.5f, 0.5f}, {0, -52}, {300, 80}},
                                "WINNER", 54, kGold, true);
        // Zero width and height hide the badge while its object stays active, so the animation can
        // grow it. Its centre is 52 below the panel's top, so at full size it ends at 92, clear of
        // the picture that starts at 100.
        badge.transform().setLocalScale({0, 0, 1});
        // Both panels get the state, because the winner is not known while building. The panel
        // swells to 1.08 at 0.5 s and settles at 1.05 at the end; the badge is full size after 0.6
        // s. Paths start at the panel, so both badges can share a name.
        panel.gameObject().addComponent<Animator>().addState("WinnerOpponentAnimation", kWinnerSeconds)
            .scaleKeys("", {{0, Vector3::one()}, {0.5f, {1.08f, 1.08f, 1}, Ease::OutBack}, {kWinnerSeconds, {1.05f, 1.05f, 1}}})
            .scale("WinnerBadge", {0, 0, 1}, Vector3::one(), {.duration = 0.6f, .ease = Ease::OutBack});
        return panel.gameObject();
    }

    void buildPlayers(Transform& c) {
        chat_->myObject = &playerPanel(c, "MyPanel", -kPanelX, chat_->myImage, chat_->myName);
        chat_->opponentObject = &playerPanel(c, "OpponentPanel", kPanelX, chat_->oppoImage, chat_->oppoText);
    }

    void buildPrize(Transform& c) {
        ui_.label("PrizeLabel", c, at({0, 160}, {400, 70}), "Prize", 44);
        auto& coin = ui_.element("PrizeCoin", c, at({-110, 60}, {96, 96}));
        ui_.picture(coin.gameObject(), texture(screens::coinPicture(128)));
        chat_->prizeText = &ui_.label("PrizeText", c, at({50, 60}, {260, 100}), "", 70, kGold, true);
    }

    void buildControls(Transform& c) {
        // The actions capture this copy of the pointer. Capturing the builder would leave them
        // with a dead object, since it is a temporary in buildWinnerScene().
        WinnerControllerScript* w = chat_;
        const float y = -380;
        chat_->rematchButton = &ui_.button("RematchButton", c, at({-380, y}, kControlSize), "Rematch",
                                           ButtonStyle::Primary, [w] { w->sendRematchRequest(); })
                                    .gameObject();
        ui_.button("ChatButton", c, at({0, y}, kControlSize), "Chat", ButtonStyle::Secondary,
                   [w] { w->sendMessageButton(); });
        ui_.button("MenuButton", c, at({380, y}, kControlSize), "Menu", ButtonStyle::Quiet,
                   [w] { w->loadMenuScene(); });
        // Spans -540 to -460: 30 units under the row above and right down to the lower edge of the
        // 1080 high reference.
        auto& share = ui_.button("ShareButton", c, at({0, -500}, {300, 80}), "Share", ButtonStyle::Secondary,
                                 [w] { w->share(); });
        chat_->shareButton = &share.gameObject();
        // A child of the button, so it is hidden with it. It starts at 220 - 70 = 150, the
        // button's right edge.
        chat_->reardShareText = &ui_.label("ShareReward", share.transform(), at({220, 0}, {140, 70}), "", 36, kGold, true);
    }

    Scene& scene_;
    // Owned by the builder and gone after build(), so no action may keep a reference to it.
    FrontDoorUi ui_;
    WinnerControllerScript* chat_ = nullptr;
};

}  // namespace

void buildWinnerScene(Scene& scene) { WinnerBuilder(scene).build(); }

void registerWinnerScene(SceneManager& scenes) {
    // The function captures nothing, so it can be kept and called at any later time.
    scenes.registerScene(std::string(kWinnerSceneName), [](Scene& scene) { buildWinnerScene(scene); });
}

}  // namespace pool::game
