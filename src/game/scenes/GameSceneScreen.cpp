/*
 * Builds the match's user interface around the table and returns a struct of pointers to the
 * pieces that other code drives. One short-lived builder creates the canvas parts first (header,
 * bubble, banner, drop-down menu), then the pocket call buttons, which stand in the world rather
 * than on the canvas, and last the controller. The order matters: later steps read pointers that
 * earlier ones left in the shared result, such as the menu button, the clocks and the bubble.
 * Buttons are wired with listeners that hold component pointers, and pictures mostly come from the
 * picture cache. A test scene at the end shows the same screen over a table picture, frozen in a
 * fixed state.
 */
#include "game/i18n/GameLocalization.h"
#include "game/i18n/Language.h"
#include "game/scenes/GameSceneScreen.h"

#include "game/assets/AvatarPictures.h"
#include "game/assets/GameSounds.h"
#include "game/assets/PictureStore.h"
#include "game/assets/SoundStore.h"
#include "game/assets/TablePictures.h"
#include "game/scenes/GameSceneLayout.h"
#include "game/screens/CallPocketButtonController.h"
#include "game/screens/CheckIfPlayerIsFriend.h"
#include "game/screens/ConfirmDialog.h"
#include "game/screens/GameControllerScript.h"
#include "game/screens/PlayFabAddFriend.h"
#include "game/screens/ScreenPictures.h"
#include "game/screens/YouWinMessageChangeSprite.h"
#include "game/state/GameManager.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/SpriteRenderer.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiSystem.h"

#include <string>

namespace pool::game {

using namespace engine;

namespace {

// Scene values. Canvas units on the 1920x1080 reference; world units for the pocket buttons.
constexpr Vector3 kQuestionSize{900, 520};  // the question before leaving the match
constexpr int kCanvasOrder = 10;
constexpr float kHeaderHeight = 120;
constexpr float kMenuButtonSize = 84;
constexpr float kMenuButtonX = 24;
constexpr float kClockSize = 104;
// The clock is 104 wide and centred here, so it spans 138 to 242 from the side; the menu button
// ends at 24 + 84 = 108, which leaves 30 between them.
constexpr float kClockX = 190;  // from the header's side, clear of the menu button
constexpr float kAvatarSize = 80;
constexpr float kNameGap = 18;  // between a clock and its name
constexpr Vector3 kNameSize{440, 80};
constexpr int kNameFontSize = 40;
constexpr Vector3 kPrizeSize{560, 80};
constexpr int kPrizeFontSize = 38;
const Color kHeaderColor = Color::fromBytes(10, 12, 18, 215);
const Color kClockColor = Color::fromBytes(90, 220, 110);
const Color kPrizeColor = Color::fromBytes(255, 214, 90);

// The bubble pops up over the prize in the middle of the header, clear of the top pockets.
constexpr Vector3 kBubbleSize{620, 122};
// With a height of 122 the bubble reaches from 6 to 128 below the canvas top, so it hangs 8 below
// the 120-high header.
constexpr float kBubbleTop = 6;
constexpr int kBubbleFontSize = 34;
const Color kBubbleTextColor = Color::fromBytes(30, 34, 44);
constexpr float kBubbleShowSeconds = 0.3f;
constexpr float kBubbleHideSeconds = 0.25f;

constexpr Vector3 kBannerSize{960, 300};
// This is the length of the whole animation state; the growth itself takes 0.45 s and the fade
// 0.25 s, so the rest is the time the player has to read the result.
constexpr float kBannerSeconds = 3.0f;  // grows in, stays, then the match is left

// The entries start at 25, 140 and 255 and are 100 high, so the third ends at 355 and leaves 35 of
// panel below it. With two entries the last ends at 240, which is why 260 is enough.
constexpr Vector3 kSmallMenuSize{440, 390};  // three entries; 260 without the add-friend entry
constexpr Vector3 kMenuEntrySize{380, 100};
constexpr float kMenuEntryTop = 25;  // the first entry's top, below the panel's top
// One entry's height of 100 plus a gap of 15. The leave question places its answers with the same
// step, so a change here moves them too.
constexpr float kMenuEntryStep = 115;
constexpr int kMenuEntryFontSize = 38;
constexpr float kMenuSeconds = 0.2f;

constexpr float kPocketButtonSize = 0.8f;  // world units
constexpr float kPocketMarkerSize = 0.5f;
constexpr float kPocketButtonDepth = -3.4f;  // over the balls and the guide lines
constexpr int kPocketSortingOrder = 20;
constexpr float kPocketShowSeconds = 0.35f;
// Matches the 128-pixel pocket picture to the button's world size: 128 / 160 = 0.8.
constexpr float kPicturePixelsPerUnit = 160;

// Twice the clock's 104 canvas units, so the ring has pixels to spare on screens larger than the
// reference.
constexpr int kClockPicture = 208;
constexpr int kPocketPicture = 128;

// Makes a new texture on each call; pictures that are used again go through the picture store
// instead.
std::shared_ptr<Texture> texture(engine::Image picture) {
    return Texture::fromImage(std::move(picture));
}

/// The colour of a UI graphic, for fades.
ColorBinder graphicColor() {
    // Gives the animation a getter and a setter for the object it is bound to. An object without a
    // graphic yields an empty pair. Both functions hold the raw component pointer, so they may be
    // used only while that component exists.
    return [](GameObject& o) -> ColorAccess {
        auto* g = o.getComponent<ui::Graphic>();
        if (!g) return {};
        return {[g] { return g->color; }, [g](Color c) { g->color = c; }};
    };
}

/// The colour of a world sprite, for fades.
ColorBinder spriteColor() {
    // The counterpart for objects in the world: a SpriteRenderer keeps its own colour and is
    // looked up by its own type, so the canvas binder can't serve it.
    return [](GameObject& o) -> ColorAccess {
        auto* s = o.getComponent<SpriteRenderer>();
        if (!s) return {};
        return {[s] { return s->color; }, [s](Color c) { s->color = c; }};
    };
}

// Lives for a single build. Listeners and paint functions outlast it, so they capture component
// pointers or values and must not capture `this`.
class ScreenBuilder {
  public:
    // Without a UI system the font pointer stays null, and that null is passed on to the banner's
    // key and painter.
    explicit ScreenBuilder(Scene& scene) : scene_(scene) {
        auto* ui = scene.engine().system<ui::UiSystem>();
        fonts_ = ui ? &ui->fonts() : nullptr;
    }

    // The header must come before the small menu, which adds a listener to the menu button, and
    // the controller must come last, because it copies the pointers to the clocks and the bubble.
    // Moving either forward would use pointers not yet set.
    GameSceneScreen build(const GameSceneScreenLinks& links) {
        GameObject& canvas = scene_.createObject("MatchScreen");
        canvas.addComponent<ui::Canvas>().sortingOrder = kCanvasOrder;
        screen_.canvas = &canvas;
        buildHeader(canvas.transform());
        buildBubble(canvas.transform());
        buildBanner(canvas.transform());
        buildSmallMenu(canvas.transform());
        buildPocketButtons();
        buildController(links);
        return screen_;
    }

  private:
    // `position` is the offset of the element's pivot from the anchor, with y up, so something
    // hung from the top edge gets a negative y.
    ui::RectTransform& element(const std::string& name, Transform& parent, Vector3 anchor, Vector3 pivot,
                               Vector3 position, Vector3 size) {
        return ui::addRectTransform(scene_.createObject(name, &parent), {anchor, pivot, position, size});
    }

    ui::Image& picture(GameObject& o, engine::Image image) { return picture(o, texture(std::move(image))); }

    ui::Image& picture(GameObject& o, std::shared_ptr<Texture> texture) {
        auto& i = o.addComponent<ui::Image>();
        i.sprite = Sprite::of(std::move(texture));
        return i;
    }

    assets::PictureStore& store() { return assets::PictureStore::of(scene_.engine()); }
    /// A picture of the screen, painted once and kept in the picture cache under `name`.
    std::shared_ptr<Texture> cached(const std::string& name, std::function<engine::Image()> paint) {
        // The name alone identifies the picture, so two different pictures must never share one,
        // and whatever changes the look from case to case, such as the language, has to be part of
        // it.
        return store().texture(name, std::move(paint));
    }

    ui::Text& text(GameObject& o, std::string content, int size, ui::Text::Alignment alignment, Color color) {
        auto& t = o.addComponent<ui::Text>();
        t.text = std::move(content);
        t.fontSize = size;
        t.alignment = alignment;
        t.color = color;
        // Single line by default; the bubble and the leave question turn wrapping on afterwards
        // because their sentences vary in length.
        t.wrap = false;
        return t;
    }

    void buildHeader(Transform& root) {
        auto& header = element("Header", root, {0.5f, 1}, {0.5f, 1}, {0, 0}, {0, kHeaderHeight});
        // Anchoring to both top corners makes the bar follow the canvas width; the width of 0
        // given above is then the difference from the parent, not the bar's size.
        header.setAnchors({0, 1}, {1, 1});
        header.gameObject().addComponent<ui::Image>().color = kHeaderColor;
        Transform& h = header.transform();

        auto& menuButton = element("MenuButton", h, {0, 0.5f}, {0, 0.5f}, {kMenuButtonX, 0},
                                   {kMenuButtonSize, kMenuButtonSize});
        picture(menuButton.gameObject(), cached("menu-icon", [] { return screens::menuIconPicture(128); }));
        menuButton.gameObject().addComponent<ui::Button>();
        screen_.menuButton = &menuButton.gameObject();

        screen_.clock1 = &playerPanel(h, 1);
        screen_.clock2 = &playerPanel(h, 2);
        auto& prize = element("PrizeText", h, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kPrizeSize);
        screen_.prizeText =
            &text(prize.gameObject(), "", kPrizeFontSize, ui::Text::Alignment::MiddleCenter, kPrizeColor);
        screen_.prizeText->bold = true;
    }

    /// The clock with the avatar inside and the name beside it; player 1 on the left.
    ui::Image& playerPanel(Transform& header, int index) {
        // Player 2 is the mirror image of player 1: the anchor moves to the right edge, offsets
        // change sign, and the name's pivot and alignment flip so that its text grows towards the
        // middle.
        const bool left = index == 1;
        const std::string n = std::to_string(index);
        Vector3 anchor{left ? 0.0f : 1.0f, 0.5f};
        float clockX = left ? kClockX : -kClockX;
        auto& clockRect =
            element("AvatarClock" + n, header, anchor, {0.5f, 0.5f}, {clockX, 0}, {kClockSize, kClockSize});
        auto& clock =
            picture(clockRect.gameObject(), cached("clock-ring", [] { return screens::clockRingPicture(kClockPicture); }));
        clock.color = kClockColor;
        // The ring is drawn as a pie that starts at the top, so the time left is shown by changing
        // fillAmount alone, from 1 for a full ring down to 0.
        clock.type = ui::Image::Type::Filled;
        clock.fillMethod = ui::Image::FillMethod::Radial360;
        clock.fillOrigin = static_cast<int>(ui::Image::Origin360::Top);
        clock.fillAmount = 1;

        auto& avatar = element("Avatar" + n, clockRect.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                               {kAvatarSize, kAvatarSize});
        // Avatar pictures count from 0 and players from 1. The avatar is a child of the clock, so
        // it moves along with it.
        picture(avatar.gameObject(), screens::roundPicture(assets::avatarPicture(index - 1)));

        // The name starts where the clock ends plus the gap: 190 + 52 + 18 = 260 for player 1, and
        // -260 from the right edge for player 2.
        float nameX = clockX + (left ? 1 : -1) * (kClockSize / 2 + kNameGap);
        auto& name = element("Name" + n, header, anchor, {left ? 0.0f : 1.0f, 0.5f}, {nameX, 0}, kNameSize);
        text(name.gameObject(), "", kNameFontSize,
             left ? ui::Text::Alignment::MiddleLeft : ui::Text::Alignment::MiddleRight, Color::white());
        return clock;
    }

    void buildBubble(Transform& root) {
        auto& bubble = element("MessageBubble", root, {0.5f, 1}, {0.5f, 1}, {0, -kBubbleTop}, kBubbleSize);
        auto& face = picture(bubble.gameObject(), cached("message-bubble", [] {
                                 return screens::bubblePicture(static_cast<int>(kBubbleSize.x),
                                                               static_cast<int>(kBubbleSize.y));
                             }));
        face.raycastTarget = false;  // never in the way of the pocket buttons or the cue
        // Hidden by scale and not by setActive, so the object and its Animator stay active and
        // ready to play the show state.
        bubble.transform().setLocalScale(Vector3::zero());  // hidden until the first message
        auto& animator = bubble.gameObject().addComponent<Animator>();
        animator.addState("ShowBubble", kBubbleShowSeconds)
            .scale("", {0.2f, 0.2f, 1}, Vector3::one(), {.ease = Ease::OutBack});
        // Gives only the target scale, so hiding starts from whatever size the bubble has at that
        // moment, while showing begins at a fixed 0.2.
        animator.addState("HideBubble", kBubbleHideSeconds).scaleTo("", {0, 0, 1}, {.ease = Ease::InBack});
        // The text sits in the box above the tail.
        auto& label = element("BubbleText", bubble.transform(), {0.5f, 1}, {0.5f, 1}, {0, 0},
                              {kBubbleSize.x - 40, kBubbleSize.y * 0.8f});
        screen_.bubbleText = &text(label.gameObject(), "", kBubbleFontSize, ui::Text::Alignment::MiddleCenter,
                                   kBubbleTextColor);
        screen_.bubbleText->wrap = true;  // a name and a foul can be longer than one line of the bubble
        screen_.messageBubble = &bubble.gameObject();
    }

    void buildBanner(Transform& root) {
        auto& banner = element("YouWonMessage", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, kBannerSize);
        int w = static_cast<int>(kBannerSize.x), h = static_cast<int>(kBannerSize.y);
        // Their words, in the interface language and the system's font, name the cached pictures.
        std::string win = localizedLine(scene_.engine(), "YOU WIN!"), lose = localizedLine(scene_.engine(), "YOU LOSE");
        const std::string language = currentLanguage(scene_.engine());
        // A local copy lets the paint functions below capture the pointer by value instead of
        // capturing the builder, which is gone after the build.
        auto* fonts = fonts_;
        // The words are painted into the picture, so the key takes in the text, the language and
        // the fonts; with a fixed name, the banner would keep its old words after a language
        // change.
        picture(banner.gameObject(),
                store().texture(assets::textPictureKey("banner-win", win, language, fonts, true),
                                [w, h, win, fonts] { return screens::bannerPicture(w, h, true, win, fonts); }));
        // The banner starts with the winning picture, and the losing one waits in `other` for the
        // component to swap in.
        banner.gameObject().addComponent<YouWinMessageChangeSprite>().other = Sprite::of(
            store().texture(assets::textPictureKey("banner-lose", lose, language, fonts, true),
                            [w, h, lose, fonts] { return screens::bannerPicture(w, h, false, lose, fonts); }));
        // The end callback belongs to the state, so it comes after the full 3 seconds and not when
        // the growth or the fade is done.
        banner.gameObject()
            .addComponent<Animator>()
            .addState("YouWinMessageAnimation", kBannerSeconds)
            .scale("", {0.3f, 0.3f, 1}, Vector3::one(), {.duration = 0.45f, .ease = Ease::OutBack})
            .fade("", graphicColor(), 0, 1, {.duration = 0.25f})
            .onEnd(&YouWinMessageChangeSprite::loadWinnerScene);
        banner.gameObject().setActive(false);
        screen_.youWonMessage = &banner.gameObject();
    }

    // Row 0 is the topmost, and each row lies 115 lower: row 2 starts at 25 + 2 * 115 = 255 below
    // the panel's top. The returned object carries a Button, which callers rely on without a null
    // check. The five entries share one cached picture.
    GameObject& menuEntry(const std::string& name, Transform& panel, int row, const std::string& label) {
        auto& entry = element(name, panel, {0.5f, 1}, {0.5f, 1}, {0, -(kMenuEntryTop + row * kMenuEntryStep)},
                              kMenuEntrySize);
        picture(entry.gameObject(), store().texture("menu-entry", [] {
            return screens::panelPicture(static_cast<int>(kMenuEntrySize.x), static_cast<int>(kMenuEntrySize.y),
                                         Color::fromBytes(255, 176, 60), Color::fromBytes(222, 110, 24), 26);
        }));
        entry.gameObject().addComponent<ui::Button>();
        auto& caption =
            element("Label", entry.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kMenuEntrySize);
        text(caption.gameObject(), label, kMenuEntryFontSize, ui::Text::Alignment::MiddleCenter,
             Color::white())
            .bold = true;
        return entry.gameObject();
    }

    /// The question before leaving the match, over the whole screen.
    ConfirmDialog& buildLeaveQuestion(Transform& root) {
        auto& shade = element("LeaveConfirmDialog", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        shade.stretch();
        // One white pixel stretched over the screen and tinted black at 60 percent, which dims the
        // match behind the question.
        picture(shade.gameObject(), engine::Image(1, 1, Color::white())).color = Color{0, 0, 0, 0.6f};
        auto& box = element("LeaveConfirmPanel", shade.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kQuestionSize);
        picture(box.gameObject(), store().texture("leave-question", [] {
            return screens::panelPicture(static_cast<int>(kQuestionSize.x), static_cast<int>(kQuestionSize.y),
                                         Color::fromBytes(40, 46, 62, 245), Color::fromBytes(20, 24, 34, 245), 28);
        }));
        auto& question = element("LeaveConfirmQuestion", box.transform(), {0.5f, 1}, {0.5f, 1}, {0, -30},
                                 {kQuestionSize.x - 60, 120});
        auto& label = text(question.gameObject(), "", kMenuEntryFontSize, ui::Text::Alignment::MiddleCenter, Color::white());
        label.wrap = true;
        auto& dialog = shade.gameObject().addComponent<ConfirmDialog>();
        // The dialog component sits on the very object it is given as its panel, so while the
        // question is hidden its component is inactive too.
        dialog.panel = &shade.gameObject();
        dialog.question = &label;
        // Rows 2 and 3 leave the upper part to the question, which takes 30 to 150 below the top.
        // The answers start at 255 and 370, and the second ends at 470 in a box 520 high.
        GameObject& yes = menuEntry("LeaveConfirmYesButton", box.transform(), 2, "Yes");
        GameObject& no = menuEntry("LeaveConfirmNoButton", box.transform(), 3, "No");
        yes.getComponent<ui::Button>()->onClick.addListener([d = &dialog] { d->answerYes(); });
        no.getComponent<ui::Button>()->onClick.addListener([d = &dialog] { d->answerNo(); });
        shade.gameObject().setActive(false);
        return dialog;
    }

    void buildSmallMenu(Transform& root) {
        // Drops down from under the menu button.
        auto& panel =
            element("SmallMenu", root, {0, 1}, {0, 1}, {kMenuButtonX, -(kHeaderHeight + 6)}, kSmallMenuSize);
        picture(panel.gameObject(), store().texture("small-menu", [] {
            return screens::panelPicture(static_cast<int>(kSmallMenuSize.x), static_cast<int>(kSmallMenuSize.y),
                                         Color::fromBytes(40, 46, 62, 240), Color::fromBytes(20, 24, 34, 240), 28);
        }));
        // Folded to zero height while the width stays 1. The pivot is the top left corner, so the
        // panel unfolds downwards from its top edge.
        panel.transform().setLocalScale({1, 0, 1});
        auto& animator = panel.gameObject().addComponent<Animator>();
        animator.addState("ShowMenuAnimation", kMenuSeconds)
            .scale("", {1, 0, 1}, Vector3::one(), {.ease = Ease::OutQuad});
        animator.addState("hideMenuAnimation", kMenuSeconds).scaleTo("", {1, 0, 1}, {.ease = Ease::InQuad});

        GameObject& leave = menuEntry("LeaveButton", panel.transform(), 0, "Leave Game");
        GameObject& resume = menuEntry("ResumeButton", panel.transform(), 1, "Resume");
        // Kept in the last row, so the menu has no hole between entries when this one is taken
        // away.
        GameObject& addFriend = menuEntry("AddFriendButton", panel.transform(), 2, "Add Friend");

        auto& menu = panel.gameObject().addComponent<PlayFabAddFriend>();
        menu.menu = &panel.gameObject();
        auto& check = panel.gameObject().addComponent<CheckIfPlayerIsFriend>();
        check.friendButton = &addFriend;
        check.menuPanel = &panel.gameObject();

        PlayFabAddFriend* m = &menu;
        // The question is made under the canvas root, not under the panel, because a child would
        // be squashed with the folding menu and could not cover the screen.
        ConfirmDialog* confirm = &buildLeaveQuestion(root);
        // The mode is read at the moment of the click, since the online warning must fit the match
        // being played. Leaving is handed to the dialog as an action and not run here.
        leave.getComponent<ui::Button>()->onClick.addListener([m, confirm] {
            const bool online = !GameManager::Instance().offlineMode;
            confirm->ask(online ? "Leave the match? The opponent wins it." : "Leave the match?",
                         online ? "هل تريد مغادرة المباراة؟ سيفوز بها خصمك." : "هل تريد مغادرة المباراة؟",
                         [m] { m->LeaveGame(); });
        });
        resume.getComponent<ui::Button>()->onClick.addListener([m] { m->hideMenu(); });
        addFriend.getComponent<ui::Button>()->onClick.addListener([m] { m->AddFriend(); });
        // Needs the button that buildHeader stored; this link is the only one that reaches from
        // the menu back into the header.
        screen_.menuButton->getComponent<ui::Button>()->onClick.addListener([m] { m->showMenu(); });

        screen_.smallMenu = &panel.gameObject();
        screen_.friendButton = &addFriend;
        screen_.leaveButton = &leave;
        screen_.menu = &menu;
    }

    void buildPocketButtons() {
        auto buttonPicture = cached("pocket-button", [] { return screens::pocketButtonPicture(kPocketPicture); });
        auto markerPicture = cached("pocket-marker", [] { return screens::pocketMarkerPicture(kPocketPicture); });
        std::vector<GameObject*> buttons;
        for (int k = 1; k <= 6; ++k) {
            // A copy of the pocket's place, so only the depth changes: x and y stay exactly over
            // the pocket. Pocket k is at index k - 1, here and in the result's arrays.
            Vector3 at = layout::kPockets[k - 1];
            at.z = kPocketButtonDepth;
            GameObject& marker =
                worldSprite("CalledPocket" + std::to_string(k), at, markerPicture, kPocketMarkerSize);
            marker.setActive(false);

            GameObject& button =
                worldSprite("CallPocket" + std::to_string(k), at, buttonPicture, kPocketButtonSize);
            button.setTag(kCallPocketTag);
            button.addComponent<Animator>()
                .addState("CallPocketShowAnimation", kPocketShowSeconds)
                .fade("", spriteColor(), 0, 1)
                .scale("", {0.4f, 0.4f, 1}, Vector3::one(), {.ease = Ease::OutBack});
            // The press reaches the nearest collider under the pointer: this one, over the table.
            button.addComponent<SphereCollider>(
                SphereColliderDef{.radius = kPocketButtonSize / 2, .isTrigger = true});
            auto& controller = button.addComponent<CallPocketButtonController>();
            controller.potNumber = k;
            controller.calledPocket = &marker;
            button.setActive(false);
            buttons.push_back(&button);
            screen_.callPocketsButtons[k - 1] = &button;
            screen_.calledPockets[k - 1] = &marker;
        }
        // A second pass, because the list is complete only after the loop; handed out inside it,
        // pocket 1 would know just itself and pocket 6 all six.
        for (GameObject* b : buttons) b->getComponent<CallPocketButtonController>()->callPockets = buttons;
    }

    // `size` is in world units and set explicitly, so the 0.5 marker and the 0.8 button can both
    // use 128-pixel pictures. The texture pointer comes by value, so moving it leaves the caller's
    // copy intact for the next pocket.
    GameObject& worldSprite(const std::string& name, Vector3 at, std::shared_ptr<Texture> picture,
                            float size) {
        GameObject& o = scene_.createObject(name);
        o.transform().setPosition(at);
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = Sprite::of(std::move(picture), kPicturePixelsPerUnit);
        r.size = Vector3{size, size};
        r.sortingOrder = kPocketSortingOrder;
        return o;
    }

    void buildController(const GameSceneScreenLinks& links) {
        GameObject& o = scene_.createObject("GameController");
        auto& warning = o.addComponent<AudioSource>(assets::SoundStore::of(scene_.engine()).clip(assets::GameSound::ClockWarning));
        // Loops, so once started the warning goes on until something stops it; nothing here plays
        // it.
        warning.setLoop(true);
        auto& controller = o.addComponent<GameControllerScript>();
        // Both links come from the caller and are passed on unchecked; the preview builds its
        // screen without giving any.
        controller.cueController = links.cueBall;
        controller.shotPowerObject = links.shotPower;
        controller.imageClock1 = screen_.clock1;
        controller.imageClock2 = screen_.clock2;
        controller.messageBubble = screen_.messageBubble;
        controller.messageBubbleText = screen_.bubbleText;
        screen_.gameController = &controller;
    }

    Scene& scene_;
    ui::FontLibrary* fonts_ = nullptr;
    GameSceneScreen screen_;
};

// The screenshot scene: the screen over the table picture, the clock of player 1 running low,
// a message up and a pocket call asked.
constexpr float kPreviewClockFill = 0.62f;

// The screen is assigned after the component has been added, so the work is done in start() and
// not in the constructor.
class MatchScreenPreview : public Component {
  public:
    GameSceneScreen screen;
    void start() override {
        // Stops the match clock so that the fill set on the next line stays as it is for the
        // picture.
        GameManager::Instance().stopTimer = true;
        screen.clock1->fillAmount = kPreviewClockFill;
        screen.prizeText->text = "Practice";
        // The buttons as their show animation ends; pocket 5 as it looks once called.
        for (GameObject* button : screen.callPocketsButtons) button->setActive(true);
        // Index 4 is pocket 5: its button gives way to the marker, while the other five buttons
        // stay.
        screen.callPocketsButtons[4]->setActive(false);
        screen.calledPockets[4]->setActive(true);
        screen.gameController->showMessage("Call Pocket");
    }
};

void buildPreview(Scene& scene) {
    // These flags are set on the shared GameManager and are not restored here, so they stay set
    // after the preview.
    GameManager& gm = GameManager::Instance();
    gm.offlineMode = true;
    gm.roomOwner = true;
    GameObject& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    // Looking from 0.35 above the table's centre moves the table down in the view, which leaves
    // more room for the header.
    camera.transform().setPosition({layout::kTableCentreX, layout::kTableCentreY + 0.35f, -10});
    auto& cam = camera.addComponent<Camera>();
    // The orthographic size is half the visible height: 14.2 wide at 16:9 is about 7.99 high, so
    // about 3.99.
    cam.orthographicSize = layout::kWidthToBeSeen / (16.0f / 9.0f) / 2;
    cam.backgroundColor = Color::fromBytes(22, 26, 34);

    // The table picture, its playing area over the cushions of the layout.
    assets::TableLayout table = assets::tableLayout();
    // One scale for both axes, taken from the width between the cushions, so the picture keeps its
    // proportions.
    float unitsPerPixel = (layout::kCushionRight - layout::kCushionLeft) / (table.playRight - table.playLeft);
    GameObject& picture = scene.createObject("Table");
    // The sprite is placed by its centre, so the distance from the playing area's edge to the
    // picture's middle is converted. In a picture 1000 pixels wide whose playing area starts at
    // 100, the centre lies 400 pixels right of the left cushion. For y the sign turns, because
    // pixels count downwards.
    float pictureCentreX = layout::kCushionLeft + (table.width / 2.0f - table.playLeft) * unitsPerPixel;
    float pictureCentreY = layout::kCushionTop - (table.height / 2.0f - table.playTop) * unitsPerPixel;
    picture.transform().setPosition({pictureCentreX, pictureCentreY, 0});
    auto& r = picture.addComponent<SpriteRenderer>();
    r.sprite = Sprite::of(assets::PictureStore::of(scene.engine()).table(0));
    r.size = Vector3{table.width * unitsPerPixel, table.height * unitsPerPixel};

    GameSceneScreen screen = buildGameSceneScreen(scene);
    scene.createObject("Preview").addComponent<MatchScreenPreview>().screen = screen;
}

}  // namespace

// Each call creates a complete new set of objects in the scene, so it belongs once in a scene's
// build.
GameSceneScreen buildGameSceneScreen(Scene& scene, const GameSceneScreenLinks& links) {
    return ScreenBuilder(scene).build(links);
}

void registerMatchScreenTestScene(SceneManager& scenes) {
    // Hands over the builder function without calling it, so no preview object is made and
    // GameManager is not touched at registration.
    scenes.registerScene(std::string(kMatchScreenTestScene), buildPreview);
}

}  // namespace pool::game
