/*
 * Builds the match scene in code, from camera, table and physics bodies to the cue, controls, tray
 * and screen, and registers that builder under kGameScene. The order inside build matters: the
 * shadow template comes before the balls that point to it, the cue ball's CueController before the
 * parts wired into it, and the guide before the marker hung on its circle. Components are joined
 * by plain pointers set here, while some children are found again by name, so renaming an object
 * can break a link. Positions derive from the layout constants, which keeps pictures and colliders
 * aligned.
 */
#include "game/i18n/GameLocalization.h"
#include "game/i18n/Language.h"
#include "game/scenes/GameScene.h"

#include "game/ai/ComputerOpponent.h"
#include "game/assets/BallPictures.h"
#include "game/assets/CuePictures.h"
#include "game/assets/GameSounds.h"
#include "game/assets/PictureStore.h"
#include "game/assets/SoundStore.h"
#include "game/assets/TablePictures.h"
#include "game/rules/BallUIController.h"
#include "game/rules/ChangeBallsMessageText.h"
#include "game/rules/FindNewWhiteBallPosition.h"
#include "game/rules/LockZPosition.h"
#include "game/rules/PotedBallsGUIController.h"
#include "game/scenes/GameSceneChat.h"
#include "game/scenes/GameSceneLayout.h"
#include "game/scenes/GameScenePictures.h"
#include "game/scenes/GameSceneScreen.h"
#include "game/scenes/MatchPointerHitTester.h"
#include "game/screens/GameControllerScript.h"
#include "game/state/GameManager.h"
#include "game/table/CameraAdjustSize.h"
#include "game/table/CircleLineRenderer.h"
#include "game/table/CueController.h"
#include "game/table/CueSpinBackgroundController.h"
#include "game/table/CueSpinShow.h"
#include "game/table/DontGoThroughtThings.h"
#include "game/table/FakeShadowController.h"
#include "game/table/SetTableTexture.h"
#include "game/table/ShotPowerScript.h"
#include "game/table/SpawnBallsScript.h"
#include "game/table/SpinController.h"
#include "game/table/TableCloth.h"
#include "game/table/lockHandRotation.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/BallRenderer.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/RenderSystem.h"
#include "platform/engine/render/SpriteRenderer.h"
#include "platform/engine/ui/UiSystem.h"

#include <algorithm>
#include <optional>

namespace pool::game {

using namespace engine;
using namespace layout;

namespace {

// ---- Scene values -------------------------------------------------------------------------
// Camera: centred a little above the table so the header and the tray fit over it.
constexpr Vector3 kCameraPosition{kTableCentreX, kTableCentreY + 0.55f, -10};
// The table picture: its playing area (pixels of the asset layout) lies on the cushion faces.
constexpr float kPlayWidthPixels = 1568, kPlayHeightPixels = 784;
// Scales the whole picture so that its 1568 playing pixels span the distance between the cushion
// faces. With faces 7.84 units apart the picture would be 1920 * 7.84 / 1568 = 9.6 units wide.
constexpr float kTablePictureWidth = 1920 * (kCushionRight - kCushionLeft) / kPlayWidthPixels;
// Worked out from the height alone; the picture keeps its proportions as long as the playing area
// is twice as wide as it is high, like 1568 to 784.
constexpr float kTablePictureHeight = 1080 * (kCushionTop - kCushionBottom) / kPlayHeightPixels;
// Cushions: boxes behind the inner faces, broken at the pockets; a frame further out keeps
// balls that miss a pocket's trigger on the table.
constexpr float kCushionThickness = 0.5f;
constexpr float kCushionDepth = 1.0f;
// Measured from the cushion faces. With cushions 0.5 thick this leaves 0.25 between a cushion's
// back and the frame.
constexpr float kFrameGap = 0.75f;
// The cushion's rubber gives back less of a harder hit: 0.98 of a slow ball's closing speed, down
// to 0.88 at 25 units/s (4 m/s) and beyond. Its grip takes a rolling ball's roll off as it comes
// back, so the ball rolls away with 0.6 to 0.7 of its speed, less the harder it came.
constexpr PhysicsMaterial kCushionMaterial{0.98f, 0.2f, MaterialCombine::Minimum, MaterialCombine::Maximum, 25.0f, 0.88f};
constexpr PhysicsMaterial kFrameMaterial{0.5f, 0.2f, MaterialCombine::Minimum, MaterialCombine::Maximum};
// Balls: a phenolic ball is 0.17 kg against the strongest strike's impulse of 1.55 per unit mass
// 0.04 (6.2 m/s); ball-ball restitution 0.95, little ball-ball friction.
constexpr float kBallMass = 0.04f;
constexpr PhysicsMaterial kBallMaterial{0.95f, 0.05f};
// Less bounce and more friction than a ball in play; makeBall hands it to each ball's
// LockZPosition.
constexpr PhysicsMaterial kPottedBallMaterial{0.3f, 0.4f};
constexpr float kBallAngularDrag = 0.0f;  // the cloth takes the spin off
// In ball radii, so the shadow is 1.45 times as wide as the ball and shows around its edge.
constexpr float kShadowSize = 2.9f * kBallRadius;
constexpr Color kShadowTint{1, 1, 1, 0.75f};
// The cue: its tip this far from the ball, its picture this long, lying above the balls.
constexpr float kCueTipGap = 0.06f;
constexpr float kCueLength = 7.0f, kCueThickness = 0.2f;
// The camera stands at z = -10, so a smaller z is nearer to it; the negative depths in this scene
// lift things above the table.
constexpr float kCueDepth = -0.6f;
// At the balls' depth: the strike's direction is normalised before its depth is dropped.
constexpr Vector3 kPosDetectorLocal{-1, 0, kBallDepth - kCueDepth};
// In the cue's own axes, so the point stays behind the cue ball however the cue is turned.
constexpr Vector3 kCueDrawBackLocal{-3, 0, 0};
// Guide lines.
constexpr float kGuideWidth = 0.03f;
constexpr Color kGuideColor{1, 1, 1, 0.9f};
constexpr float kWrongBallSize = 0.42f;
// The power slider, on the left rail.
constexpr Vector3 kSliderPosition{kCushionLeft - 2.05f, kTableCentreY + 0.2f, -1};  // left of the rail
constexpr float kSliderHeight = 4.4f, kSliderWidth = 0.55f;
// The handle's centre travels 3.6 of the track's 4.4 units. At either end 0.4 remains, enough for
// the handle's half size of 0.3.
constexpr float kHandleRestY = 1.8f, kHandleEndY = -1.8f;  // local to the slider
constexpr float kHandleSize = 0.6f;
// The spin selector: a small icon at the top right, the large picture over the table's middle.
constexpr Vector3 kSpinIconPosition{kCushionRight + 1.9f, kTableCentreY + 1.4f, -1};  // right of the rail
constexpr float kSpinIconSize = 0.75f;
constexpr Vector3 kSpinBigPosition{kTableCentreX, kTableCentreY, -2.5f};
constexpr float kSpinBigSize = 3.9f;  // the marker's circle of 1.65 stays on the picture
// At the rim the marker reaches 1.65 + 0.275 = 1.925 from the middle, just inside the picture's
// half size of 1.95. Enlarging the marker needs a larger picture or a smaller circle.
constexpr float kSpinMarkerSize = 0.55f;
constexpr float kSpinOpenSeconds = 0.25f;
// Hand marker, break area, tray, rail.
constexpr float kHandSize = 0.5f;
constexpr Vector3 kTrayPosition{kTableCentreX, kCushionTop + 0.85f, -1};
constexpr float kTrayIconSize = 0.42f;
constexpr float kRailSlopeDegrees = -8.0f;  // the far end lies deeper: potted balls roll to it
// The centre of the first delivered ball comes to rest about here; buildRail sets the end wall one
// radius further down.
constexpr float kRailEndY = kPlacementMinY + 0.1f;
// Slider and selector animations.
constexpr float kSliderShowSeconds = 0.3f;
constexpr float kIconVanishSeconds = 0.35f;
constexpr Vector3 kGroupBannerPosition{kTableCentreX, kTableCentreY, -2.8f};  // over the balls
constexpr float kGroupBannerWidth = 5.0f, kGroupBannerHeight = 1.25f;
constexpr float kGroupBannerSeconds = 2.5f, kGroupBannerGrowSeconds = 0.3f;
constexpr int kGroupBannerLabelPixels = 64;

/// The colour of a sprite, for fades (sprites keep their colour in a plain field).
ColorBinder spriteColor() {
    // Returns a reader and a writer for the object's sprite colour, or an empty access when it has
    // no SpriteRenderer. Both hold a plain pointer to the renderer, so they must not be used after
    // it is gone.
    return [](GameObject& object) -> ColorAccess {
        auto* sprite = object.getComponent<SpriteRenderer>();
        if (!sprite) return {};
        return {[sprite] { return sprite->color; }, [sprite](Color c) { sprite->color = c; }};
    };
}

assets::PictureStore& pictureStore(Scene& scene) { return assets::PictureStore::of(scene.engine()); }

/// A picture of the scene, painted once and kept in the picture cache under `name`.
std::shared_ptr<Texture> cached(Scene& scene, const std::string& name, Image (*paint)()) {
    return pictureStore(scene).texture(name, paint);
}

// The picture may be null: the table, its downside and the tray icon start that way and get their
// sprites from a component. The layer name has to be one of those set in build, and `order` sorts
// within that layer.
SpriteRenderer& addSprite(GameObject& o, std::shared_ptr<Texture> picture, Vector3 size, const char* layer, int order) {
    auto& r = o.addComponent<SpriteRenderer>();
    r.sprite = Sprite::of(std::move(picture));
    r.size = size;
    r.sortingLayerName = layer;
    r.sortingOrder = order;
    return r;
}

GameObject& child(Scene& scene, const char* name, GameObject& parent, Vector3 local) {
    GameObject& o = scene.createObject(name, &parent.transform());
    o.transform().setLocalPosition(local);
    return o;
}

// Each call adds another AudioSource, so an object's sources stand in the order of the calls.
// Insert a new sound with care where a source is picked by its position.
void addSound(GameObject& o, assets::GameSound sound) {
    o.addComponent<AudioSource>(assets::SoundStore::of(o.scene().engine()).clip(sound));
}

// ---- Camera, table, cushions, pockets -------------------------------------------------------

void buildCamera(Scene& scene) {
    GameObject& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition(kCameraPosition);
    camera.addComponent<Camera>().backgroundColor = Color::fromBytes(20, 24, 32);
    camera.addComponent<CameraAdjustSize>().widthToBeSeen = kWidthToBeSeen;
}

GameObject& buildTable(Scene& scene) {
    const Vector3 centre{kTableCentreX, kTableCentreY, 0};
    const Vector3 size{kTablePictureWidth, kTablePictureHeight};
    GameObject& downside = scene.createObject("downside");
    // Slightly further from the camera than the table and one sorting order lower, so it lies
    // beneath the table picture.
    downside.transform().setPosition(centre + Vector3{0, 0, 0.1f});
    addSprite(downside, nullptr, size, "tableLayer", -1);
    GameObject& table = scene.createObject("Table");
    table.transform().setPosition(centre);
    addSprite(table, nullptr, size, "tableLayer", 0);
    auto& dress = table.addComponent<SetTableTexture>();
    // Only the table of the match is painted, when the scene starts.
    dress.sprites.resize(assets::tableCount());
    // The component keeps this function and calls it with a table number, after this builder has
    // returned. The store is therefore captured as a reference to the engine's object and not to a
    // local.
    dress.paint = [&store = pictureStore(scene)](int t) { return Sprite::of(store.table(t)); };
    dress.downside = &downside;
    return table;
}

void addBox(Scene& scene, const char* name, const char* tag, Vector3 centre, Vector3 size, PhysicsMaterial material,
            int layer, Quaternion rotation = Quaternion::identity()) {
    GameObject& box = scene.createObject(name);
    box.setTag(tag);
    box.setLayer(layer);
    box.transform().setPosition(centre);
    box.transform().setRotation(rotation);
    box.addComponent<BoxCollider>(BoxColliderDef{size, {}, false, material});
}

// Takes the box's edges and turns them into centre and size, so x0 must be below x1 and y0 below
// y1. The \"bumper\" tag sets these boxes apart from the frame, which shares their layer.
void addCushion(Scene& scene, float x0, float x1, float y0, float y1) {
    addBox(scene, "Cushion", "bumper", {(x0 + x1) / 2, (y0 + y1) / 2, kBallDepth}, {x1 - x0, y1 - y0, kCushionDepth},
           kCushionMaterial, kCushionLayer);
}

void buildCushions(Scene& scene) {
    const float t = kCushionThickness;
    // The mouths are cut out of the cushions: the corner mouth shortens each run at both ends, and
    // the middle mouth splits the long sides in two. With the two short sides that makes six
    // cushions.
    const float left = kCushionLeft + kCornerMouth, right = kCushionRight - kCornerMouth;
    const float midLeft = kTableCentreX - kMiddleMouth, midRight = kTableCentreX + kMiddleMouth;
    // Each band grows outward from its face, up from kCushionTop and down from kCushionBottom, so
    // changing the thickness does not move the line where balls bounce.
    for (auto [y0, y1] : {std::pair{kCushionTop, kCushionTop + t}, std::pair{kCushionBottom - t, kCushionBottom}}) {
        addCushion(scene, left, midLeft, y0, y1);
        addCushion(scene, midRight, right, y0, y1);
    }
    const float bottom = kCushionBottom + kCornerMouth, top = kCushionTop - kCornerMouth;
    addCushion(scene, kCushionLeft - t, kCushionLeft, bottom, top);
    addCushion(scene, kCushionRight, kCushionRight + t, bottom, top);
    // The frame: behind the pockets, not a cushion for the referee.
    const float g = kFrameGap, w = kCushionRight - kCushionLeft + 2 * g + 2 * t, h = kCushionTop - kCushionBottom + 2 * g;
    // The top and bottom boxes are as wide as the frame's outside, and the side boxes end at their
    // inner faces. That closes the four corners without overlap; `w` and `h` have to change
    // together with the gap and thickness.
    addBox(scene, "Frame", "Untagged", {kTableCentreX, kCushionTop + g + t / 2, kBallDepth}, {w, t, kCushionDepth},
           kFrameMaterial, kCushionLayer);
    addBox(scene, "Frame", "Untagged", {kTableCentreX, kCushionBottom - g - t / 2, kBallDepth}, {w, t, kCushionDepth},
           kFrameMaterial, kCushionLayer);
    addBox(scene, "Frame", "Untagged", {kCushionLeft - g - t / 2, kTableCentreY, kBallDepth}, {t, h, kCushionDepth},
           kFrameMaterial, kCushionLayer);
    addBox(scene, "Frame", "Untagged", {kCushionRight + g + t / 2, kTableCentreY, kBallDepth}, {t, h, kCushionDepth},
           kFrameMaterial, kCushionLayer);
}

void buildPockets(Scene& scene) {
    for (std::size_t k = 0; k < kPockets.size(); ++k) {
        // Pocket numbers start at 1 while the array starts at 0. The tag is compared with \"Pot\"
        // + calledPocketID when a pot is judged, so the order of kPockets decides which pocket a
        // called number means.
        GameObject& pocket = scene.createObject("Pot" + std::to_string(k + 1));
        pocket.setTag("Pot" + std::to_string(k + 1));
        pocket.setLayer(kPocketLayer);
        pocket.transform().setPosition(kPockets[k]);
        // A trigger reports the ball without stopping it, so the ball can roll on into the pocket.
        pocket.addComponent<SphereCollider>(SphereColliderDef{kPocketTriggerRadius, {}, true, {}});
    }
}

// The rail beside the table: a sloping floor, two side walls and an end wall, on a layer of its
// own, so potted balls on their way down do not touch it and delivered ones touch nothing else.
void buildRail(Scene& scene) {
    const float top = kRailEntry.y + 0.2f, length = top - kRailEndY, midY = (top + kRailEndY) / 2;
    const float slope = kRailSlopeDegrees * 3.14159265f / 180;
    // At the entry the floor's centre should lie a ball radius plus 0.12 below the ball: 0.1 is
    // half the floor's thickness and 0.02 is clearance. The box is placed at its middle, though,
    // so the drop from entry to middle is added. With the middle 2 units further on, sin(-8
    // degrees) of about -0.139 puts it about 0.28 deeper.
    const float floorZ = kRailEntry.z + kBallRadius + 0.12f - (kRailEntry.y - midY) * std::sin(slope);
    const Quaternion tilt = Quaternion::euler(kRailSlopeDegrees, 0, 0);
    const PhysicsMaterial railMaterial{0.2f, 0.3f};
    addBox(scene, "RailFloor", "Untagged", {kRailEntry.x, midY, floorZ}, {0.5f, length, 0.2f}, railMaterial, kRailLayer,
           tilt);
    // The walls are 0.1 thick, so their inner faces stand 0.05 clear of the ball on each side:
    // enough to roll freely, too little for two balls side by side.
    for (float side : {-kBallRadius - 0.1f, kBallRadius + 0.1f})  // one ball wide: they queue in a line
        addBox(scene, "RailSide", "Untagged", {kRailEntry.x + side, midY, floorZ - 0.3f}, {0.1f, length, 1.2f},
               railMaterial, kRailLayer, tilt);
    // With half its thickness of 0.1 the inner face lies one radius below kRailEndY, which leaves
    // a resting ball's centre at kRailEndY. The wall is not tilted and is 2 units deep, so it
    // covers the sloping floor's height there.
    addBox(scene, "RailEnd", "Untagged", {kRailEntry.x, kRailEndY - 0.1f - kBallRadius, floorZ}, {0.5f, 0.2f, 2.0f},
           railMaterial, kRailLayer);
    addBox(scene, "RailTop", "Untagged", {kRailEntry.x, top + 0.1f + kBallRadius, floorZ}, {0.5f, 0.2f, 2.0f},
           railMaterial, kRailLayer);
    // A lid over the groove: a ball knocked by the next one never leaves the rail.
    addBox(scene, "RailLid", "Untagged", {kRailEntry.x, midY, floorZ - 0.1f - 2 * kBallRadius - 0.2f}, {0.5f, length, 0.2f},
           railMaterial, kRailLayer, tilt);
    // A picture only, without a collider; the boxes above are invisible and do the work.
    GameObject& groove = scene.createObject("RailGroove");
    groove.transform().setPosition({kRailEntry.x, (top + kRailEndY) / 2 - kBallRadius / 2, 0.05f});
    addSprite(groove, cached(scene, "rail-groove", pictures::railGroove), {2.4f * kBallRadius, length + 2 * kBallRadius}, "tableLayer", 1);
}

void setLayerCollisions(Scene& scene) {
    // Without a physics system the scene is still built, just without these layer rules.
    auto* physics = scene.engine().system<PhysicsWorld>();
    if (!physics) return;
    // The rail layer is cut off from each of the other 31 layers but not from itself, so delivered
    // balls still meet the rail and each other.
    for (int layer = 0; layer < 32; ++layer)
        if (layer != kRailLayer) physics->ignoreLayerCollision(kRailLayer, layer);
    physics->ignoreLayerCollision(kFallingBallLayer, kRailLayer);
}

// ---- Balls ----------------------------------------------------------------------------------

GameObject& buildShadowTemplate(Scene& scene) {
    // One hidden shadow serves as the template for the balls. Order 2 puts it above the table (0)
    // and the rail groove (1) and under the balls (3).
    GameObject& shadow = scene.createObject("BallShadow");
    auto& r = addSprite(shadow, pictureStore(scene).ballShadow(), {kShadowSize, kShadowSize}, "tableLayer", 2);
    r.color = kShadowTint;
    shadow.setActive(false);
    return shadow;
}

// Makes the cue ball as well as the template of the object balls, so a change to mass, material or
// sounds reaches both. The shadow is stored as a pointer and has to live as long as the ball.
GameObject& makeBall(Scene& scene, const char* name, Vector3 at, std::shared_ptr<Texture> picture, GameObject& shadow) {
    GameObject& ball = scene.createObject(name);
    ball.setLayer(kBallLayer);
    ball.transform().setPosition(at);
    auto& r = ball.addComponent<BallRenderer>();
    r.picture = std::move(picture);
    r.radius = kBallRadius;
    r.sortingLayerName = "tableLayer";
    r.sortingOrder = 3;
    ball.addComponent<SphereCollider>(SphereColliderDef{kBallRadius, {}, false, kBallMaterial});
    RigidbodyDef body;
    body.mass = kBallMass;
    body.angularDrag = kBallAngularDrag;
    body.maxAngularVelocity = kBallMaxAngularVelocity;
    // Holds the ball at its depth on the table while leaving its rotation free, which rolling and
    // side spin need.
    body.constraints = RigidbodyConstraints::FreezePositionZ;
    // At 1.55 / 0.04 = 38.75 units/s a ball covers about 0.78 units in a fiftieth of a second,
    // more than a cushion's thickness of 0.5. Checking only the end points of a step could miss
    // the cushion.
    body.collisionDetection = CollisionDetection::Continuous;
    ball.addComponent<Rigidbody>(body);
    // The order of the sources is part of the ball's make-up; build adds the strike after these
    // four for the cue ball.
    for (auto sound : {assets::GameSound::BallClick, assets::GameSound::Pocket, assets::GameSound::Cushion,
                       assets::GameSound::RailRoll})
        addSound(ball, sound);
    auto& sensor = ball.addComponent<LockZPosition>();
    sensor.material = kPottedBallMaterial;
    ball.addComponent<FakeShadowController>().shadowTemplate = &shadow;
    // The frame boxes are on this layer too, so the mask covers them along with the cushions.
    ball.addComponent<DontGoThroughtThings>().layerMask = LayerMask::of({kCushionLayer});
    return ball;
}

// ---- Cue, guide, hand, break area --------------------------------------------------------------

GameObject& buildCue(Scene& scene, std::vector<Sprite>& cuePictures) {
    // Collects a sprite for each cue so that the controller can change between them. At least one
    // is needed, because the first is shown at the start.
    for (int i = 0; i < assets::cueCount(); ++i) cuePictures.push_back(Sprite::of(pictureStore(scene).cue(i)));
    GameObject& cue = scene.createObject("Cue");
    cue.transform().setPosition({kCueBallStart.x, kCueBallStart.y, kCueDepth});
    // The cue object itself sits at the cue ball's centre and only its picture is moved back, by
    // one radius plus the gap. Turning the object therefore swings the cue around the ball.
    GameObject& picture = child(scene, "CuePicture", cue, {-kBallRadius - kCueTipGap, 0, 0});
    auto& r = addSprite(picture, cuePictures.front().texture, {kCueLength, kCueThickness}, "Default", 0);
    r.sprite.pivot = {1, 0.5f};  // the tip stands by the ball
    // wireCueController and buildSlider look up these two children by name, so both must exist
    // before the controls are built.
    child(scene, "posDetector", cue, kPosDetectorLocal);
    child(scene, "CueMoveTo", cue, kCueDrawBackLocal);
    return cue;
}

LineRenderer& addGuideLine(Scene& scene, const char* name, GameObject& parent) {
    auto& line = child(scene, name, parent, {}).addComponent<LineRenderer>();
    // Both points are equal at first, so the line has no length until its positions are set.
    line.setPositions({{0, 0, kGuideDepth}, {0, 0, kGuideDepth}});
    line.setWidth(kGuideWidth);
    line.setColor(kGuideColor);
    line.sortingOrder = 1;
    return line;
}

GameObject& buildGuide(Scene& scene) {
    GameObject& group = scene.createObject("TargetLine");
    addGuideLine(scene, "Line", group);
    addGuideLine(scene, "Line2", group);
    addGuideLine(scene, "Line3", group);
    GameObject& circle = child(scene, "Circle", group, {0, 0, kGuideDepth});
    auto& outline = circle.addComponent<LineRenderer>();
    outline.setWidth(kGuideWidth);
    outline.setColor(kGuideColor);
    outline.sortingOrder = 1;
    circle.addComponent<CircleLineRenderer>();
    return group;
}

GameObject& buildWrongBall(Scene& scene) {
    // Found by name, so buildGuide must have run first; the result is used without a check. As a
    // child of the circle the marker moves along with it.
    GameObject* circle = scene.findIncludingInactive("Circle");
    GameObject& marker = child(scene, "wrongBall", *circle, {});
    addSprite(marker, cached(scene, "wrong-ball-marker", pictures::wrongBallMarker), {kWrongBallSize, kWrongBallSize}, "Default", 2);
    marker.setActive(false);
    return marker;
}

GameObject& buildHand(Scene& scene) {
    GameObject& hand = scene.createObject("BallHand");
    hand.transform().setPosition({kCueBallStart.x, kCueBallStart.y, -1});
    addSprite(hand, cached(scene, "hand-marker", pictures::handMarker), {kHandSize, kHandSize}, "Default", 2);
    hand.addComponent<lockHandRotation>();
    hand.setActive(false);
    return hand;
}

GameObject& buildBreakArea(Scene& scene) {
    GameObject& limits = scene.createObject("WhiteBallLimits");
    auto& line = limits.addComponent<LineRenderer>();
    // The right edge is the placement limit before the break, so the outline shows that smaller
    // area and not the whole table.
    const float x0 = kPlacementMinX, x1 = kPlacementMaxXBeforeBreak, y0 = kPlacementMinY, y1 = kPlacementMaxY;
    line.setPositions({{x0, y0, kGuideDepth}, {x1, y0, kGuideDepth}, {x1, y1, kGuideDepth}, {x0, y1, kGuideDepth}});
    line.loop = true;
    line.setWidth(0.025f);
    line.setColor({1, 1, 1, 0.6f});
    limits.setActive(false);
    return limits;
}

// ---- Power slider and spin selector ---------------------------------------------------------

GameObject& buildSlider(Scene& scene, GameObject& cue) {
    GameObject& slider = scene.createObject("ShotPower");
    slider.transform().setPosition(kSliderPosition);
    auto& anim = slider.addComponent<Animator>();
    // The two states are a pair: one brings the slider to full scale, the other folds it to zero
    // width while its height stays.
    anim.addState("MakeVisible", kSliderShowSeconds).scaleTo("", Vector3::one());
    anim.addState("ShotPowerAnimation", kSliderShowSeconds).scaleTo("", {0, 1, 1});
    addSprite(slider, cached(scene, "slider-track", pictures::sliderTrack), {kSliderWidth, kSliderHeight}, "Default", 3);
    // The tiny steps towards the camera and the rising orders 3, 4 and 5 agree on the stacking:
    // track, indicator, handle.
    GameObject& indicator = child(scene, "PowerIndicator", slider, {0, 0, -0.01f});
    auto& grey = addSprite(indicator, cached(scene, "power-indicator", pictures::powerIndicator), {0.14f, kSliderHeight - 0.5f}, "Default", 4);
    GameObject& end = child(scene, "PowerEnd", slider, {0, kHandleEndY, 0});
    GameObject& handle = child(scene, "PowerHandle", slider, {0, kHandleRestY, -0.02f});
    addSprite(handle, cached(scene, "slider-handle", pictures::sliderHandle), {kHandleSize, kHandleSize}, "Default", 5);
    auto& power = handle.addComponent<ShotPowerScript>();
    power.shotColorIndicator = &grey;
    power.posEnd = &end;
    // Here `cue` is the slider's handle, which the player drags; the cue on the table is `cueMain`
    // below.
    power.cue = &handle;
    power.cueMain = &cue;
    power.cueMainMoveTo = cue.transform().find("CueMoveTo") ? &cue.transform().find("CueMoveTo")->gameObject() : nullptr;
    power.mainObject = &slider;
    power.anim = &anim;
    return slider;
}

GameObject& buildSpinBackground(Scene& scene) {
    GameObject& rect = scene.createObject("blackRect");
    // Centred on the camera and 40x30 in size to cover the view. Its depth lies between the table
    // and the large spin ball at -2.5, so the dimming leaves that ball bright.
    rect.transform().setPosition({kCameraPosition.x, kCameraPosition.y, -2.2f});
    auto& picture = addSprite(rect, cached(scene, "white-square", pictures::whiteSquare), {40, 30}, "Default", 10);
    // Starts fully transparent and switched off; the animation states below carry its opacity
    // between 0 and 0.6.
    picture.color = {0, 0, 0, 0};
    picture.setEnabled(false);
    auto& background = rect.addComponent<CueSpinBackgroundController>();
    auto& anim = rect.addComponent<Animator>();
    // enableCollider is called at the very start of the opening fade and disableCollider at the
    // end of the closing one, so the pair brackets both fades and the time between them.
    anim.addState("ChangeAlpha", kSpinOpenSeconds)
        .fade("", spriteColor(), 0, 0.6f)
        .event(0, &CueSpinBackgroundController::enableCollider);
    anim.addState("ChangeAlphaBackwards", kSpinOpenSeconds)
        .fade("", spriteColor(), 0.6f, 0)
        .onEnd(&CueSpinBackgroundController::disableCollider);
    (void)background;
    return rect;
}

void buildSpinSelector(Scene& scene, CueController& cueController) {
    auto ball = cached(scene, "spin-ball", pictures::spinBall);
    auto marker = cached(scene, "spin-marker", pictures::spinMarker);
    GameObject& icon = scene.createObject("cueSpinSmall");
    icon.transform().setPosition(kSpinIconPosition);
    // The icon has the large picture's size and is scaled down below by 0.75 / 3.9, about 0.19. A
    // marker at the rim, 1.65 from the middle, thus lands about 0.32 from the icon's middle.
    addSprite(icon, ball, {kSpinBigSize, kSpinBigSize}, "Default", 3);
    GameObject& circle2 = child(scene, "circle2", icon, {0, 0, -0.01f});
    addSprite(circle2, marker, {kSpinMarkerSize, kSpinMarkerSize}, "Default", 4);
    // The small marker moves by the big one's world offset in the icon's own units: the icon is
    // the big picture scaled down, so the whole spin circle maps onto it.
    icon.transform().setLocalScale({kSpinIconSize / kSpinBigSize, kSpinIconSize / kSpinBigSize, 1});

    GameObject& rect = buildSpinBackground(scene);
    GameObject& big = scene.createObject("cueSpinBallBig");
    big.transform().setPosition(kSpinBigPosition);
    // Closed means zero width and height; z stays 1 so that the marker keeps its depth offset in
    // front of the ball.
    big.transform().setLocalScale({0, 0, 1});
    addSprite(big, ball, {kSpinBigSize, kSpinBigSize}, "Default", 11);
    GameObject& circle1 = child(scene, "circle1", big, {0, 0, -0.01f});
    addSprite(circle1, marker, {kSpinMarkerSize, kSpinMarkerSize}, "Default", 12);
    auto& anim = big.addComponent<Animator>();
    // Opening names its start as well as its end and so begins from nothing each time; closing
    // names only the end.
    anim.addState("CueSpinFade", kSpinOpenSeconds).scale("", {0, 0, 1}, Vector3::one());
    anim.addState("CueSpinFadeOut", kSpinOpenSeconds).scaleTo("", {0, 0, 1});
    auto& spin = big.addComponent<SpinController>();
    spin.circle1 = &circle1;
    spin.circle2 = &circle2;
    spin.anim = &anim;
    spin.cueControllerScript = &cueController;
    spin.blackRect = &rect;
    auto& show = icon.addComponent<CueSpinShow>();
    show.bigCueSpin = &big;
    show.blackRect = &rect;
    show.cueControllerScript = &cueController;
    cueController.cueSpinObject = &big;
}

// ---- Tray and sounds --------------------------------------------------------------------------

// The banner that names the group of the player on turn once the groups are assigned.
GameObject& buildGroupBanner(Scene& scene) {
    auto* ui = scene.engine().system<ui::UiSystem>();
    // Without a UI system there are no fonts, and the banner is then painted without its words.
    auto* fonts = ui ? &ui->fonts() : nullptr;
    const std::string language = currentLanguage(scene.engine());
    auto banner = [&](bool solids, const char* word) {
        std::string words = localizedLine(scene.engine(), word);  // the interface language's, so it names the picture
        const std::string name = solids ? "group-banner-solids" : "group-banner-stripes";
        // The words and the language are part of the key, so a change of language paints a new
        // banner instead of showing the cached one. The painting function holds the words by
        // value, because `words` ends with this call.
        return pictureStore(scene).texture(assets::textPictureKey(name, words, language, fonts, false),
                                           [solids, words, fonts] {
                                               std::optional<Image> label;
                                               if (fonts) label = fonts->renderText(words, kGroupBannerLabelPixels,
                                                                                    Color::white());
                                               // The picture gets a pointer to the local label, or
                                               // null if there is none, and must be finished with
                                               // it when the call returns.
                                               return pictures::groupBanner(solids, label ? &*label : nullptr);
                                           });
    };
    GameObject& message = scene.createObject("BallsTypeMessage");
    message.transform().setPosition(kGroupBannerPosition);
    message.transform().setLocalScale({0, 0, 1});
    // Stripes is the sprite shown at first; the solids sprite waits in ChangeBallsMessageText as
    // the other one.
    addSprite(message, banner(false, "STRIPES"), {kGroupBannerWidth, kGroupBannerHeight}, "Default", 30);
    message.addComponent<ChangeBallsMessageText>().other = Sprite::of(banner(true, "SOLIDS"));
    // The banner grows to full size by 0.3 s with a slight overshoot, holds until 2.2 s and is
    // gone at 2.5 s. The two middle keys have equal values, and that makes the hold.
    message.addComponent<Animator>()
        .addState("BallsMessageAnimation", kGroupBannerSeconds)
        .scaleKeys("", {{0, {0, 0, 1}},
                        {kGroupBannerGrowSeconds, Vector3::one(), Ease::OutBack},
                        {kGroupBannerSeconds - kGroupBannerGrowSeconds, Vector3::one()},
                        {kGroupBannerSeconds, {0, 0, 1}}});
    message.setActive(false);
    return message;
}

void buildTray(Scene& scene) {
    GameObject& tray = scene.createObject("PotedBallsGUI");
    tray.transform().setPosition(kTrayPosition);
    // A hidden template for the tray's icons, without a picture of its own; the controller below
    // holds the sprites.
    GameObject& icon = scene.createObject("TrayIcon");
    addSprite(icon, nullptr, {kTrayIconSize, kTrayIconSize}, "Default", 4);
    // The neighbours are moved by the end hook, so a row closes up only after the potted ball's
    // icon has shrunk away.
    icon.addComponent<Animator>()
        .addState("PotedBallsGUIAnimation", kIconVanishSeconds)
        .scaleTo("", {0, 0, 1})
        .onEnd(&BallUIController::moveOthersAfterPot);
    icon.addComponent<BallUIController>();
    icon.setActive(false);
    auto& controller = tray.addComponent<PotedBallsGUIController>();
    controller.iconTemplate = &icon;
    controller.parent = &tray;
    controller.ballsTypeMessage = &buildGroupBanner(scene);
    // Index i stands for ball i + 1. Index 7 is the 8 ball, which belongs to neither group, so its
    // slot is left unfilled.
    for (int i = 0; i < 15; ++i)
        if (i != 7)
            controller.sprite[i] = Sprite::of(
                pictureStore(scene).texture("tray-icon" + std::to_string(i + 1), [i] { return pictures::ballIcon(i + 1); }));
}

GameObject& buildAudioController(Scene& scene) {
    GameObject& audio = scene.createObject("AudioController");
    for (auto sound : {assets::GameSound::Turn, assets::GameSound::MatchStart, assets::GameSound::Foul,
                       assets::GameSound::Win})
        addSound(audio, sound);
    return audio;
}

// ---- The whole scene --------------------------------------------------------------------------

void buildBalls(Scene& scene, GameObject& table, GameObject& cueBall, GameObject& shadow) {
    GameObject& objectBall = makeBall(scene, "BallTemplate", kRackApex, nullptr, shadow);
    auto& spawn = scene.createObject("SpawnBalls").addComponent<SpawnBallsScript>();
    spawn.ballTemplate = &objectBall;
    spawn.cueBallObject = &cueBall;
    // The cue ball's picture, number 0, is left out, so index 0 of this array is ball 1.
    for (int k = 1; k <= 15; ++k) spawn.texturesArray.push_back(pictureStore(scene).ball(k));
    table.addComponent<TableCloth>().spawnBalls = &spawn;
}

void wireCueController(Scene& scene, CueController& cc, GameObject& cue) {
    cc.cue = &cue;
    cc.posDetector = &cue.transform().find("posDetector")->gameObject();
    cc.wrongBall = &buildWrongBall(scene);
    cc.ballHand = &buildHand(scene);
    cc.whiteBallLimits = &buildBreakArea(scene);
    // Has to be set before buildScreen, which passes the slider on to the match screen.
    cc.ShotPowerInd = &buildSlider(scene, cue);
    cc.audioController = &buildAudioController(scene);
    buildSpinSelector(scene, cc);
}

// The match screen around the table, and its links into the cue controller.
GameSceneScreen buildScreen(Scene& scene, CueController& cc, GameObject& cue) {
    GameSceneScreen screen = buildGameSceneScreen(scene, {&cue, cc.ShotPowerInd, &cc.gameObject()});
    // The screen may come without a game controller; the object link is then null just like the
    // script link below.
    cc.gameControllerObject = screen.gameController ? &screen.gameController->gameObject() : nullptr;
    cc.gameControllerScript = screen.gameController;
    cc.youWonMessage = screen.youWonMessage;
    cc.prizeText = screen.prizeText;
    cc.callPocketsButtons.assign(screen.callPocketsButtons.begin(), screen.callPocketsButtons.end());
    cc.calledPockets.assign(screen.calledPockets.begin(), screen.calledPockets.end());
    return screen;
}

// Offline against the computer: it plays player 2 at the chosen level.
void addComputerOpponent(Scene& scene) {
    const int level = GameManager::Instance().computerLevel;
    // A level of 0 or less means no computer player, and an online match does not get one at any
    // level.
    if (level <= 0 || !GameManager::Instance().offlineMode) return;
    auto& computer = scene.createObject("ComputerPlayer").addComponent<ComputerOpponent>();
    // Only the upper end needs a limit here, since levels below 1 have already returned.
    computer.level = std::min(level, kStrongestComputerLevel);
    computer.player = 2;
}

GameSceneScreen build(Scene& scene) {
    // The list runs from back to front: anything on \"tableLayer\" is drawn under \"Default\",
    // whatever its order number. Without a render system the rest is built all the same.
    if (auto* render = scene.engine().system<RenderSystem>())
        render->sortingLayers().setLayers({"tableLayer", "Default"});
    setLayerCollisions(scene);
    buildCamera(scene);
    GameObject& table = buildTable(scene);
    buildCushions(scene);
    buildPockets(scene);
    buildRail(scene);
    GameObject& shadow = buildShadowTemplate(scene);
    // Built by the same function as the object balls; the tag, the strike sound and the
    // CueController below are what make it the cue ball.
    GameObject& cueBall = makeBall(scene, "WhiteBall", kCueBallStart, pictureStore(scene).ball(0), shadow);
    cueBall.setTag("WhiteBall");
    addSound(cueBall, assets::GameSound::Strike);  // the last source: the strike
    auto& cc = cueBall.addComponent<CueController>();
    std::vector<Sprite> cuePictures;
    GameObject& cue = buildCue(scene, cuePictures);
    cc.cueTextures = std::move(cuePictures);
    // Before wireCueController, which hangs the wrong-ball marker on the guide's circle.
    buildGuide(scene);
    buildBalls(scene, table, cueBall, shadow);
    wireCueController(scene, cc, cue);
    buildTray(scene);
    GameSceneScreen screen = buildScreen(scene, cc, cue);
    buildMatchChat(scene, cc);
    scene.createObject("PointerTargets").addComponent<MatchPointerTargets>();
    // Reads the hand that wireCueController stored, so it cannot be moved above that call.
    scene.createObject("WhiteBallProbe").addComponent<FindNewWhiteBallPosition>().ballHand = cc.ballHand;
    addComputerOpponent(scene);
    return screen;
}

}  // namespace

// For callers that want the screen's links; the registered builder below runs the same code and
// drops them.
GameSceneScreen buildGameScene(Scene& scene) { return build(scene); }

void registerGameScene(SceneManager& scenes) {
    scenes.registerScene(std::string(kGameScene), [](Scene& scene) { buildGameScene(scene); });
}

}  // namespace pool::game
