/*
 * Builds a still table scene in code to try out the renderers and the interface: racked balls with
 * shadows, a cue with its aim lines, a header with two players, a message bubble and a button.
 * registerRenderTestScene hands `build` to the scene manager under a name, and `build` sets the
 * sorting layers before it creates the objects. Balls and aim lines are placed from the same
 * constants, kCueBall and kFootSpot, so moving either one moves both. Pictures come from the
 * testscene functions and become textures here.
 */
#include "TestScene.h"

#include "TestScenePictures.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/render/BallRenderer.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/SpriteRenderer.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiSystem.h"

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace pool::game {

using namespace engine;

namespace {

// Scene values.
constexpr float kCameraSize = 5.4f;    // 19.2 x 10.8 world units at 16:9
// The camera size is half the height, so 1080 rows over 10.8 units make 100 pixels per unit.
constexpr float kPixelsPerUnit = 100;  // pictures drawn at 1080p sharpness
constexpr float kTableWidth = 17.6f, kTableHeight = 9.2f;
const Vector3 kTableCentre{0, -0.45f, 0};
constexpr float kBallRadius = 0.26f;
// The camera stands at z -10, so a lower z is nearer to it: lines lie in front of the balls.
constexpr float kBallDepth = -0.24f, kLineDepth = -3;
const Vector3 kCueBall{-4.6f, -1.1f, kBallDepth};
// Centre of the apex ball; the rack grows from here towards +x, on the table's middle line.
const Vector3 kFootSpot{3.95f, -0.45f, kBallDepth};
constexpr float kLineWidth = 0.035f;
// Rows of the rack from the apex: the 8 in the middle, a solid and a stripe in the back corners.
const int kRack[5][5] = {{1}, {10, 2}, {3, 8, 11}, {12, 4, 13, 5}, {6, 14, 7, 15, 9}};
// The Arabic for "hello" and "your turn", already shaped into presentation forms and in visual
// (left-to-right) order, as the game's own shaper hands them over.
constexpr const char* kHelloArabic = "\uFE8E\uFE92\uFEA3\uFEAE\uFEE3";
constexpr const char* kYourTurnArabic = "\uFED9\uFEAD\uFEED\uFEA9";

/// Turns a ball slowly about a fixed axis, so a window shows the pictures rolling.
class RollingDemo : public Component {
  public:
    explicit RollingDemo(Vector3 axis) : axis_(axis) {}
    void update() override {
        // Turns 40 degrees per second whatever the frame rate. The new step is multiplied on the
        // left, so the axis stays fixed in the world and does not turn along with the ball.
        transform().setRotation(Quaternion::angleAxis(40 * time().deltaTime(), axis_) *
                                transform().rotation());
    }

  private:
    Vector3 axis_;
};

std::shared_ptr<Texture> texture(engine::Image image) {
    return Texture::fromImage(std::move(image));
}

// `size` is in world units, apart from the picture's pixels. The renderer is returned so that a
// caller can adjust it further, as buildAim does with the cue's pivot.
SpriteRenderer& addSprite(GameObject& o, engine::Image picture, Vector3 size, const char* layer, int order) {
    auto& r = o.addComponent<SpriteRenderer>();
    r.sprite = Sprite::of(texture(std::move(picture)), kPixelsPerUnit);
    r.size = size;
    r.sortingLayerName = layer;
    r.sortingOrder = order;
    return r;
}

// Creates one ball and its shadow; number 0 is the cue ball. The shadow picture is shared by all
// the balls, while each ball gets a picture of its own.
void addBall(Scene& scene, int number, Vector3 at, Quaternion rotation, ui::FontLibrary* fonts,
             const std::shared_ptr<Texture>& shadow) {
    GameObject& ball = scene.createObject(number == 0 ? "WhiteBall" : "Ball" + std::to_string(number));
    ball.setTag(number == 0 ? "WhiteBall" : "Ball" + std::to_string(number));
    ball.transform().setPosition(at);
    ball.transform().setRotation(rotation);
    auto& r = ball.addComponent<BallRenderer>();
    r.picture = texture(testscene::ballPicture(number, fonts));
    r.radius = kBallRadius;
    r.sortingOrder = 1;
    // The number picks the axis, so neighbouring balls roll in different directions. The fixed 0.3
    // in z keeps the vector from being zero before it is normalized.
    ball.addComponent<RollingDemo>(
        Vector3(std::sin(number * 1.3f), std::cos(number * 1.3f), 0.3f).normalized());

    // A separate object and not a child of the ball, whose rotation would otherwise swing the
    // shadow around with it.
    GameObject& s = scene.createObject(ball.name() + "Shadow");
    // Down and to the right, and 0.01 farther from the camera than the ball.
    s.transform().setPosition(at + Vector3(0.05f, -0.07f, 0.01f));
    auto& sr = s.addComponent<SpriteRenderer>();
    sr.sprite = Sprite::of(shadow, kPixelsPerUnit);
    // 0.65 units across against the ball's 0.52, so a rim shows around it.
    sr.size = Vector3(2.5f * kBallRadius, 2.5f * kBallRadius);
    sr.color = Color::white().withAlpha(0.55f);
}

void buildTable(Scene& scene) {
    GameObject& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0, 0, -10});
    auto& cam = camera.addComponent<Camera>();
    cam.orthographicSize = kCameraSize;
    cam.backgroundColor = Color::fromBytes(22, 26, 34);

    GameObject& table = scene.createObject("Table");
    table.transform().setPosition(kTableCentre);
    // 17.6 by 9.2 units give a picture of 1760 by 920 pixels, one pixel for each one drawn at
    // 1080p.
    int w = static_cast<int>(kTableWidth * kPixelsPerUnit),
        h = static_cast<int>(kTableHeight * kPixelsPerUnit);
    addSprite(table, testscene::tablePicture(w, h, kPixelsPerUnit), {kTableWidth, kTableHeight}, "tableLayer",
              0);
}

void buildBalls(Scene& scene, ui::FontLibrary* fonts) {
    auto shadow = texture(testscene::shadowPicture(64));
    std::mt19937 turns(8);  // the same turns every run
    std::uniform_real_distribution<float> angle(-70, 70);
    // In a tight triangle the rows are sqrt(3) radii apart and neighbours two radii; the 1.02
    // leaves a small gap. For a radius of 0.26 that is about 0.459 and 0.530.
    const float rowStep = std::sqrt(3.0f) * kBallRadius * 1.02f, across = 2 * kBallRadius * 1.02f;
    for (int row = 0; row < 5; ++row)
        for (int k = 0; k <= row; ++k) {
            // Centres each row on the foot spot's y: row 2 gets offsets -1, 0 and 1 times
            // `across`, row 1 gets -0.5 and 0.5. The division must stay in floats, or the odd rows
            // would sit half a ball off.
            Vector3 at = kFootSpot + Vector3(row * rowStep, (k - row / 2.0f) * across, 0);
            addBall(scene, kRack[row][k], at, Quaternion::euler(angle(turns), angle(turns), angle(turns)),
                    fonts, shadow);
        }
    addBall(scene, 0, kCueBall, Quaternion::euler(20, -35, 0), fonts, shadow);
}

// Makes one line in its own object. With `loop` the last point is joined to the first, so callers
// need not repeat it.
LineRenderer& addLine(Scene& scene, const char* name, std::vector<Vector3> points, bool loop = false) {
    auto& line = scene.createObject(name).addComponent<LineRenderer>();
    line.setPositions(std::move(points));
    line.setWidth(kLineWidth);
    line.setColor(Color::white().withAlpha(0.9f));
    line.loop = loop;
    line.sortingOrder = 1;
    return line;
}

// Computes the aim picture from the cue ball, the apex ball and a fixed aim direction: the path to
// contact, the ghost ball, and the ways both balls leave. The geometry is done at ball depth, and
// `at` moves each point to the line depth when it is drawn.
void buildAim(Scene& scene) {
    auto at = [](Vector3 p) { return Vector3(p.x, p.y, kLineDepth); };
    Vector3 apex = kFootSpot;
    Vector3 aim = Vector3(apex.x - kCueBall.x, apex.y + 0.18f - kCueBall.y).normalized();  // a slight cut
    // The ghost ball touches the apex ball where the aim line would first meet it.
    Vector3 toApex = apex - kCueBall;
    // `along` is how far down the aim line the apex ball is passed, `off` how far to the side.
    // Here they are about 8.57 and 0.18.
    float along = Vector3::dot(toApex, aim);
    float off = std::sqrt(std::max(0.0f, toApex.sqrMagnitude() - along * along - 0.0f));
    // Distance back from that nearest point to where the centres are one diameter apart:
    // sqrt(0.52² - 0.18²) is about 0.49, so the ghost stands about 8.08 from the cue ball. Were
    // the line to miss by more than a diameter, the 0 would put the ghost at the nearest point.
    float back = std::sqrt(std::max(0.0f, 4 * kBallRadius * kBallRadius - off * off));
    Vector3 ghost = kCueBall + aim * (along - back);
    addLine(scene, "Line", {at(kCueBall), at(ghost)});
    std::vector<Vector3> circle;
    // 24 points 15 degrees apart; the first is not repeated because the line is closed by `loop`.
    for (int i = 0; i < 24; ++i) {
        float a = 2 * std::numbers::pi_v<float> * i / 24;
        circle.push_back(at(ghost + Vector3(std::cos(a), std::sin(a)) * kBallRadius));
    }
    addLine(scene, "Circle", std::move(circle), true);
    // The struck ball leaves along the line of centres, from the ghost through the apex ball.
    Vector3 objectPath = (apex - ghost).normalized();
    addLine(scene, "Line3", {at(apex), at(apex + objectPath * 1.6f)});
    // The cue ball leaves at right angles to that. There are two such directions, and the one that
    // runs with the aim is taken.
    Vector3 tangent{objectPath.y, -objectPath.x};
    if (Vector3::dot(tangent, aim) < 0) tangent = -tangent;
    addLine(scene, "Line2", {at(ghost), at(ghost + tangent * 1.0f)});

    GameObject& cue = scene.createObject("Cue");
    // The cue's position is that of its tip, 0.25 behind the cue ball's edge, and 0.5 nearer the
    // camera than the ball.
    cue.transform().setPosition(kCueBall - aim * (kBallRadius + 0.25f) + Vector3(0, 0, -0.5f));
    cue.transform().setRotation(
        Quaternion::fromEulerZ(std::atan2(aim.y, aim.x) * 180 / std::numbers::pi_v<float>));
    // 800 by 24 pixels match 8 by 0.24 units at the scene's scale. The pivot has to be set after
    // this call, which assigns the sprite.
    auto& sprite = addSprite(cue, testscene::cuePicture(800, 24), {8, 0.24f}, "Default", 2);
    sprite.sprite.pivot = {1, 0.5f};  // the tip stands by the ball
}

ui::RectTransform& uiElement(Scene& scene, const std::string& name, Transform& parent, Vector3 anchor,
                             Vector3 position, Vector3 size) {
    return ui::addRectTransform(scene.createObject(name, &parent), {anchor, anchor, position, size});
}

ui::Text& uiText(Scene& scene, const std::string& name, Transform& parent, const std::string& content,
                 int size, ui::Text::Alignment alignment, Vector3 rectSize) {
    auto& rt = uiElement(scene, name, parent, {0.5f, 0.5f}, {0, 0}, rectSize);
    auto& text = rt.gameObject().addComponent<ui::Text>();
    text.text = content;
    text.fontSize = size;
    text.alignment = alignment;
    return text;
}

// Lays out one player's clock ring, portrait and name. Index 1 goes to the left end of the header,
// any other to the right end with the offsets and the text alignment mirrored.
void addPlayerPanel(Scene& scene, Transform& header, int index, const std::string& name, float fill,
                    Color ground) {
    bool left = index == 1;
    Vector3 anchor{left ? 0.0f : 1.0f, 0.5f};
    float x = left ? 30.0f : -30.0f;
    auto& clock = uiElement(scene, "AvatarClock" + std::to_string(index), header, anchor, {x, 0}, {100, 100});
    auto& ring = clock.gameObject().addComponent<ui::Image>();
    ring.sprite = Sprite::of(texture(testscene::discPicture(128, Color::white())));
    ring.color = Color::fromBytes(90, 220, 110);
    ring.type = ui::Image::Type::Filled;
    ring.fillAmount = fill;
    // The portrait is a child of the clock and drawn over its disc: 84 within 100 leaves a rim of
    // 8, which shows the share of time in `fill`.
    auto& avatar =
        uiElement(scene, "Avatar" + std::to_string(index), clock.transform(), {0.5f, 0.5f}, {0, 0}, {84, 84});
    avatar.gameObject().addComponent<ui::Image>().sprite =
        Sprite::of(texture(testscene::portraitPicture(128, ground)));
    auto& label = uiElement(scene, "Name" + std::to_string(index), header, anchor,
                            {x + (left ? 120.0f : -120.0f), 0}, {420, 80});
    auto& text = label.gameObject().addComponent<ui::Text>();
    text.text = name;
    text.fontSize = 44;
    text.alignment = left ? ui::Text::Alignment::MiddleLeft : ui::Text::Alignment::MiddleRight;
}

void buildInterface(Scene& scene) {
    GameObject& canvasObject = scene.createObject("Canvas");
    canvasObject.addComponent<ui::Canvas>();
    Transform& root = canvasObject.transform();

    auto& header = uiElement(scene, "Header", root, {0.5f, 1}, {0, 0}, {0, 118});
    // Spreads the anchors across the whole top edge, which gives the bar its width; the size it
    // was created with has a width of 0.
    header.setAnchors({0, 1}, {1, 1});
    header.gameObject().addComponent<ui::Image>().color = Color::fromBytes(10, 12, 18, 210);
    addPlayerPanel(scene, header.transform(), 1, "Player 1", 0.7f, Color::fromBytes(70, 140, 220));
    addPlayerPanel(scene, header.transform(), 2, kHelloArabic, 1.0f, Color::fromBytes(220, 120, 70));
    auto& prize = uiText(scene, "PrizeText", header.transform(), "8-Ball Pool  \u2022  Prize 2k", 40,
                         ui::Text::Alignment::MiddleCenter, {700, 80});
    prize.color = Color::fromBytes(255, 214, 90);

    auto& bubble = uiElement(scene, "MessageBubble", root, {0.5f, 1}, {0, -150}, {520, 84});
    bubble.gameObject().addComponent<ui::Image>().sprite = Sprite::of(texture(
        testscene::buttonPicture(520, 84, Color::fromBytes(250, 250, 250), Color::fromBytes(214, 220, 230))));
    auto& bubbleText =
        uiText(scene, "BubbleText", bubble.transform(), std::string(kYourTurnArabic) + "  It's your turn", 38,
               ui::Text::Alignment::MiddleCenter, {500, 80});
    bubbleText.color = Color::fromBytes(30, 34, 44);

    auto& play = uiElement(scene, "PlayButton", root, {1, 0}, {-40, 30}, {300, 96});
    auto& face = play.gameObject().addComponent<ui::Image>();
    face.sprite = Sprite::of(texture(
        testscene::buttonPicture(300, 96, Color::fromBytes(255, 170, 50), Color::fromBytes(226, 104, 20))));
    auto& button = play.gameObject().addComponent<ui::Button>();
    // Pressing it writes a log line and changes nothing in the scene, which is enough to see that
    // clicks arrive.
    button.onClick.addListener([] { log::info("render test: Play pressed"); });
    uiText(scene, "Label", play.transform(), "Play", 48, ui::Text::Alignment::MiddleCenter, {300, 96}).bold =
        true;
}

void build(Scene& scene) {
    Engine& engine = scene.engine();
    if (auto* render = engine.system<RenderSystem>())
        render->sortingLayers().setLayers({"tableLayer", "Default"});
    auto* uiSystem = engine.system<ui::UiSystem>();
    // Null when the engine has no UI system; the pointer is passed on as it is to the ball
    // pictures.
    ui::FontLibrary* fonts = uiSystem ? &uiSystem->fonts() : nullptr;
    buildTable(scene);
    buildBalls(scene, fonts);
    buildAim(scene);
    buildInterface(scene);
}

}  // namespace

void registerRenderTestScene(SceneManager& scenes) {
    scenes.registerScene(std::string(kRenderTestScene), build);
}

}  // namespace pool::game
