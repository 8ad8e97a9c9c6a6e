/*
 * Builds the screen shown while an opponent is sought, and connects it to ControlAvatars, the
 * component that runs it. That component is created first, on the object that becomes the avatar
 * reel, because the later steps store their objects, start positions and texts in its fields. The
 * player's frame must come before the buttons, since the Back button is also handed to that
 * frame's SetMyData. Movements are prepared as named Animator states and not started here. The
 * finished screen is linked to the menu and switched off.
 */
#include "game/scenes/MenuSceneMatchMaking.h"

#include "game/assets/AvatarPictures.h"
#include "game/assets/GameSounds.h"
#include "game/assets/SoundStore.h"
#include "game/scenes/MenuScene.h"
#include "game/screens/ControlAvatars.h"
#include "game/screens/InitMenuScript.h"
#include "game/screens/MenuPictures.h"
#include "game/screens/ScreenPictures.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/Text.h"

namespace pool::game {

using namespace engine;

namespace {

// Scene values, canvas units of the 1920x1080 reference.
constexpr float kFrameY = 140;
// Centred at 140, a frame spans -95 to 375. That keeps it under the title, whose lower edge is at
// 400, and above the stakes, which start at -152.
constexpr Vector3 kFrameSize{380, 470};
// Shared by the player's picture, the reel's tile and the mask around it, so exactly one tile fits
// the opening.
constexpr float kTileSize = 240;
constexpr float kReelSpeed = 38;  // per frame, as the reel counts it
// From the top: the frames, the stakes, the pot and the notices, the cancel control (its top at -404).
constexpr float kStakeY = -200;
// A stack is 300 wide, so at 250 from the middle its inner edge is at 100 and the two stakes stop
// 200 units apart.
constexpr float kStakeMeetX = 250;  // where the stakes slide before they pour into the pot
constexpr Vector3 kCoinSize{300, 96};
constexpr float kVsY = 140;
// The height of the pot's centre when it has risen: it then spans -378 to -282, between the stakes
// (down to -248) and the cancel control.
constexpr float kPotY = -330;
// The frames, the versus label and the coins share this length, so states started together also
// end together.
constexpr float kMoveSeconds = 0.6f;
constexpr int kAvatarPool = 16;
const Color kFrameTop = Color::fromBytes(44, 66, 96);
const Color kFrameBottom = Color::fromBytes(20, 30, 48);
const Color kGold = Color::fromBytes(255, 214, 90);

ui::RectDef at(Vector3 position, Vector3 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, position, size}; }

std::shared_ptr<Texture> texture(Image picture) { return Texture::fromImage(std::move(picture)); }

// Used for one build() call. avatars_ and mine_ are null until build() and frame() set them, which
// fixes the order of the steps.
class MatchMakingBuilder {
  public:
    explicit MatchMakingBuilder(MenuBuild& menu) : menu_(menu), ui_(menu.ui) {}

    void build() {
        GameObject& screen = ui_.fill("MatchPlayersCanvas", menu_.root);
        ui_.picture(screen, ui_.background());
        Transform& s = screen.transform();
        ui_.label("MatchTitle", s, {{0.5f, 1}, {0.5f, 1}, {0, -50}, {1200, 90}}, "Finding an opponent", 58, kGold, true);

        // Created before the frames because frame() already needs avatars_. It is placed on the
        // screen for now; opponentFrame() moves it into the opponent's frame.
        auto& reelHolder = ui_.element("ControlAvatars", s, at({500, kFrameY}, kFrameSize));
        avatars_ = &reelHolder.gameObject().addComponent<ControlAvatars>();
        GameObject& my = frame("AvatarFrameMy", s, -500, "MySelector", "MySelectorMoveOut");
        GameObject& opponent = opponentFrame(s);
        avatars_->AvatarFrameMy = &my;
        avatars_->AvatarFrameOpponent = &opponent;
        // These repeat the x values the two frames are built with, so that the controller knows
        // their starting places. Change them together with the frames.
        avatars_->avatrLeftPos = -500;
        avatars_->avatarRightPos = 500;
        buildVersus(s);
        buildCoins(s);
        buildNotices(s);
        buildControls(s);
        addSounds(reelHolder.gameObject());
        avatars_->matchPlayersCanvas = &screen;
        menu_.menu.MatchPlayersCanvas = &screen;
        // Done last, when the controller and the menu both hold the screen. Whoever starts a
        // search has to switch it on.
        screen.setActive(false);
    }

  private:
    // Makes the panel and the two states both frames have: an idle pulse and a move outwards. The
    // state names come from the caller because they differ for each side.
    GameObject& frame(const std::string& name, Transform& s, float x, const char* idle, const char* out) {
        auto& rect = ui_.element(name, s, at({x, kFrameY}, kFrameSize));
        ui_.panel(rect.gameObject(), kFrameTop, kFrameBottom, 30);
        auto& anim = rect.gameObject().addComponent<Animator>();
        // Grows to 1.03 at half time and returns. The first and last keys are equal, so the pulse
        // can repeat without a jump.
        anim.addState(idle, 1.2f, true)
            .scaleKeys("", {{0, Vector3::one()}, {0.6f, {1.03f, 1.03f, 1}}, {1.2f, Vector3::one()}});
        // The sign of x picks the side: a frame at -500 goes to -560, one at 500 to 560. Both also
        // rise by 40.
        const float outX = x < 0 ? -560.0f : 560.0f;
        anim.addState(out, kMoveSeconds).move("", {x, kFrameY, 0}, {outX, kFrameY + 40, 0}, {.ease = Ease::OutQuad});
        // Only this exact name gets the player's picture, name and data. Renaming the frame in
        // build() without changing this test would leave mine_ null, and buildControls() uses it
        // unchecked.
        if (name == "AvatarFrameMy") {
            auto& picture = ui_.element("MyAvatar", rect.transform(), at({0, 40}, {kTileSize, kTileSize}));
            auto& image = ui_.picture(picture.gameObject(), texture(screens::roundPicture(assets::avatarPicture(0))));
            auto& name_ = ui_.label("MyName", rect.transform(), at({0, -170}, {360, 70}), "", 40);
            auto& data = rect.gameObject().addComponent<SetMyData>();
            data.avatar = &image;
            data.name = &name_;
            data.controlAvatars = &avatars_->gameObject();
            menu_.menu.matchPlayer = &rect.gameObject();
            // Kept because the Back button that SetMyData needs is not built until
            // buildControls().
            mine_ = &data;
        }
        return rect.gameObject();
    }

    // The opponent's frame holds the reel: the tiles scroll behind a mask the size of one tile.
    GameObject& opponentFrame(Transform& s) {
        GameObject& f = frame("AvatarFrameOpponent", s, 500, "OpponentSelector", "OpponentFrameMoveOut");
        GameObject& reel = avatars_->gameObject();
        reel.transform().setParent(&f.transform(), false);
        auto* reelRect = reel.getComponent<ui::RectTransform>();
        // The place and size from build() were meant for the whole screen. Under the new parent
        // they are set again: 40 above the frame's centre, like the player's own picture, and one
        // tile large.
        reelRect->setAnchoredPosition({0, 40});
        reelRect->sizeDelta = {kTileSize, kTileSize};
        reel.addComponent<ui::RectMask>();
        auto& tile = ui_.element("AvatarTile", reel.transform(), at({0, 0}, {kTileSize, kTileSize}));
        // The template has no picture of its own; the pictures for the reel are in the sprites
        // list filled below.
        ui_.picture(tile.gameObject(), nullptr);
        avatars_->avatarTemplate = &tile.gameObject();
        // A sprite's index in the list equals its avatar number, 0 to 15. All of them are drawn
        // here, while the menu is being built, so a larger pool makes building slower.
        for (int i = 0; i < kAvatarPool; ++i)
            avatars_->sprites.push_back(Sprite::of(texture(screens::roundPicture(assets::avatarPicture(i)))));
        // The picture for a missing avatar is number 15, which is also the last one in the reel.
        avatars_->noAvatarSprite = Sprite::of(texture(screens::roundPicture(assets::avatarPicture(kAvatarPool - 1))));
        avatars_->speed = kReelSpeed;
        avatars_->opponentNameText = &ui_.label("OpponentName", f.transform(), at({0, -170}, {360, 70}), "", 40);
        return f;
    }

    void buildVersus(Transform& s) {
        auto& vs = ui_.label("VsText", s, at({0, kVsY}, {240, 140}), "VS", 110, kGold, true);
        // The label swells to 1.4 and returns. The middle key at 0.3 is half of kMoveSeconds but
        // written as a number, so it must be adjusted if that length changes.
        vs.gameObject().addComponent<Animator>().addState("VsTextAnim", kMoveSeconds).scaleKeys(
            "", {{0, Vector3::one()}, {0.3f, {1.4f, 1.4f, 1}, Ease::OutQuad}, {kMoveSeconds, Vector3::one()}});
        avatars_->vsText = &vs.gameObject();
        avatars_->vsTextpos = kVsY;
    }

    // Builds a panel with a coin and an amount, and returns the panel. The coin and the amount go
    // out through icon and text, which are written without a check, so neither may be null.
    GameObject& coinStack(const std::string& name, Transform& s, Vector3 position, GameObject** icon, GameObject** text,
                          Vector3 pivot = {0.5f, 0.5f}) {
        auto& stack = ui_.element(name, s, {{0.5f, 0.5f}, pivot, position, kCoinSize});
        ui_.panel(stack.gameObject(), Color::fromBytes(40, 40, 40, 200), Color::fromBytes(16, 16, 16, 200), 40);
        auto& coin = ui_.element(name + "Icon", stack.transform(), {{0, 0.5f}, {0, 0.5f}, {10, 0}, {76, 76}});
        ui_.picture(coin.gameObject(), texture(screens::coinPicture(96)));
        auto& amount = ui_.label(name + "Text", stack.transform(), {{0, 0.5f}, {0, 0.5f}, {96, 0}, {190, 80}}, "", 46, kGold, true);
        *icon = &coin.gameObject();
        *text = &amount.gameObject();
        return stack.gameObject();
    }

    // Each stack is built at its starting place and gets one move from there. The start is thus
    // given three times: in coinStack(), in the move and in the controller's position fields. They
    // have to agree, or a stack jumps when its move begins.
    void buildCoins(Transform& s) {
        GameObject& left = coinStack("LeftCoins", s, {-500, kStakeY}, &avatars_->oppontentCoinImage,
                                     &avatars_->oppontentPayoutCoins);
        GameObject& right = coinStack("RightCoins", s, {500, kStakeY}, &avatars_->myCoinImage, &avatars_->myPayoutCoins);
        // coinStack() must have somewhere to write the icon, and no controller field is set for
        // the pot's coin, so a local takes it.
        GameObject* potIcon = nullptr;
        // The pot hangs from its top edge: at its start height it is wholly below the screen.
        GameObject& pot = coinStack("CenterCoins", s, {0, -550}, &potIcon, &avatars_->centerPayoutCoins, {0.5f, 1});
        left.addComponent<Animator>().addState("OppontentCoins", kMoveSeconds).move(
            "", {-500, kStakeY, 0}, {-kStakeMeetX, kStakeY, 0}, {.ease = Ease::OutQuad});
        right.addComponent<Animator>().addState("MyCoinsA", kMoveSeconds).move(
            "", {500, kStakeY, 0}, {kStakeMeetX, kStakeY, 0}, {.ease = Ease::OutQuad});
        // The pot is placed by its top edge, so half its height is added to reach the wanted
        // centre: -330 + 48 = -282.
        pot.addComponent<Animator>().addState("CoinsCenter", kMoveSeconds).move(
            "", {0, -550, 0}, {0, kPotY + kCoinSize.y / 2, 0}, {.ease = Ease::OutBack});
        avatars_->leftcoins = &left;
        avatars_->rightCoins = &right;
        avatars_->centerCoins = &pot;
        avatars_->leftCoinsPos = -500;
        avatars_->rightCoinsPos = 500;
        avatars_->centerCoinsPos = -550;
    }

    void buildNotices(Transform& s) {
        // Uses the pot's height on the screen, so it suits the wait, while the pot is still below
        // the edge.
        auto& longTime = ui_.label("LongTimeMessage", s, at({0, kPotY}, {1400, 70}),
                                   "It takes longer than usual to find an opponent. Please wait or try later.", 36);
        longTime.gameObject().setActive(false);
        avatars_->longTimeMessage = &longTime.gameObject();
        // Lies at the height of the stakes and is wide enough to cross both, so it should not be
        // shown over visible stacks.
        auto& cantPlay = ui_.label("CantPlayNowOppo", s, at({0, kStakeY}, {1200, 90}), "Your opponent can't play right now",
                                   48, Color::fromBytes(255, 120, 100), true);
        cantPlay.gameObject().setActive(false);
        avatars_->cantPlayNowOppo = &cantPlay.gameObject();

        // Centred at 470, the bubble spans 410 to 530: above the opponent's frame and just inside
        // the screen's top edge at 540.
        auto& bubble = ui_.element("MatchMessageBubble", s, at({500, kFrameY + 330}, {560, 120}));
        ui_.picture(bubble.gameObject(), texture(screens::bubblePicture(560, 120)));
        // Hidden by scale instead of being switched off, so the object stays active and its
        // Animator can show it.
        bubble.transform().setLocalScale({0, 0, 1});
        auto& anim = bubble.gameObject().addComponent<Animator>();
        anim.addState("ShowBubble", 0.3f).scale("", {0.2f, 0.2f, 1}, Vector3::one(), {.ease = Ease::OutBack});
        anim.addState("HideBubble", 0.25f).scaleTo("", {0, 0, 1});
        // Hung from the bubble's top and 96 high, the text leaves the lowest 24 units of the
        // picture free.
        auto& text = ui_.label("MatchBubbleText", bubble.transform(), {{0.5f, 1}, {0.5f, 1}, {0, 0}, {520, 96}}, "", 32,
                               Color::fromBytes(30, 34, 44));
        avatars_->messageBubble = &bubble.gameObject();
        avatars_->messageBubbleText = &text;
    }

    void buildControls(Transform& s) {
        // A local copy of the pointer for the callbacks. Capturing avatars_ directly would capture
        // the builder, which no longer exists when a button is clicked.
        ControlAvatars* screen = avatars_;
        auto& cancel = ui_.button("CancelGameButton", s, {{0.5f, 0}, {0.5f, 0}, {0, 40}, {360, 96}}, "Cancel",
                                  ButtonStyle::Danger, [screen] { screen->cancelMatching(); });
        avatars_->cancelGameButton = &cancel.gameObject();
        // Does the same as Cancel. The button goes to both SetMyData and the menu, so two
        // components can show or hide it.
        auto& back = ui_.button("BackButtonMatchPlayers", s, {{0, 1}, {0, 1}, {30, -30}, {200, 84}}, "Back",
                                ButtonStyle::Quiet, [screen] { screen->cancelMatching(); });
        mine_->backButton = &back.gameObject();
        menu_.menu.backButtonMatchPlayers = &back.gameObject();
    }

    // Gives each sound a source of its own on the reel's object, so one need not cut off another.
    // The sources are added in the order of this list; keep it for any code that picks them by
    // position.
    void addSounds(GameObject& o) {
        for (auto sound : {assets::GameSound::ReelTick, assets::GameSound::OpponentFound, assets::GameSound::Coins})
            o.addComponent<AudioSource>(assets::SoundStore::of(o.scene().engine()).clip(sound));
    }

    MenuBuild& menu_;
    FrontDoorUi& ui_;
    ControlAvatars* avatars_ = nullptr;
    SetMyData* mine_ = nullptr;
};

}  // namespace

// The builder may end with this statement because the callbacks hold the controller, not the
// builder.
void buildMatchMakingScreen(MenuBuild& menu) { MatchMakingBuilder(menu).build(); }

}  // namespace pool::game
