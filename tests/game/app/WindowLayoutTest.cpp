// Every screen at every window shape, in both languages: the game run as a process writes where
// its last frame put each control (--layout-json), and every shown control must lie inside the
// window, apart from the others, with text large enough to read.
#include "game/state/StaticStrings.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using pool::testing::GameProcess;
using pool::testing::TestPoolServer;

// Smaller text than this many pixels to the em is not readable on a desktop screen.
constexpr float kReadablePixels = 10;
// Layout arithmetic lands on fractions of a pixel.
constexpr float kSlack = 1;

// One control of the layout file, in the same units as the reported screen size; textPixels is
// zero or less where there is no text to measure.
struct Box {
    std::string name;
    float x, y, w, h;
    bool interactive;
    float textPixels;

    // Each edge may stick out by kSlack: in an 800 wide window a right edge at 801 still passes,
    // one at 801.5 does not.
    bool inside(float width, float height) const {
        return x >= -kSlack && y >= -kSlack && x + w <= width + kSlack && y + h <= height + kSlack;
    }
    bool contains(const Box& o) const {
        return x <= o.x + kSlack && y <= o.y + kSlack && x + w >= o.x + o.w - kSlack && y + h >= o.y + o.h - kSlack;
    }
    // Boxes that merely touch do not meet; they must share more than kSlack on both axes. With a
    // box spanning 0 to 100, a neighbour starting at 99 is apart (99 < 99 fails), while one
    // starting at 98 meets it if they also overlap vertically.
    bool meets(const Box& o) const {
        return x < o.x + o.w - kSlack && o.x < x + w - kSlack && y < o.y + o.h - kSlack && o.y < y + h - kSlack;
    }
};

struct Screen {
    const char* name;
    std::vector<std::string> arguments;  // what brings the game to the screen
    // Makes run() start a test server and pass its options to the game.
    bool needsServer;
    int frames;                          // until the screen stands still
    std::vector<std::string> controls;   // shown and within reach of the pointer there
};

// The menu has to stay first, since the mirroring test takes kScreens[0]. The names also become
// part of the test names, so they must be distinct.
const Screen kScreens[] = {
    {"Menu", {"--scene", "Menu"}, false, 30, {"PlayOnlineButton", "ShopButton", "FriendsButton", "LogOutButton"}},
    {"Shop", {"--scene", "Menu", "--press", "ShopButton"}, false, 40, {"BuyButton", "ShopBackButton", "ChatPacksTabButton"}},
    {"ShopNotEnoughCoins", {"--scene", "Menu", "--press", "ShopButton", "--press", "Cue3/BuyButton"}, false, 50,
     {"ShopNotEnoughCoinsOkButton"}},
    {"Friends", {"--login", "guest", "--press", "FriendsButton"}, true, 300, {"FriendsBackButton", "FriendsSearch"}},
    {"Match", {"--vs-computer", "1"}, false, 150, {"PowerHandle", "cueSpinSmall", "MenuButton", "WhiteBall"}},
};

// Passed to --size as they stand and compared as text with the size the game reports, so they need
// the plain WIDTHxHEIGHT form.
const char* const kSizes[] = {"800x600",   "1024x768", "1280x800", "1440x900", "1280x720",
                              "1920x1080", "2560x1080", "800x800", "1600x500"};
const char* const kLanguages[] = {"English", "Arabic"};

// The screen pointer refers into kScreens, which lives as long as the program, so copies of a case
// stay valid.
struct Case {
    const Screen* screen;
    std::string size, language;
};

// The full product: 5 screens, 9 sizes and 2 languages give 90 cases, each a game process of its
// own.
std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const Screen& screen : kScreens)
        for (const char* size : kSizes)
            for (const char* language : kLanguages) cases.push_back({&screen, size, language});
    return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// failures then name the case instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.screen->name << " at " << c.size << " in " << c.language;
}

struct LayoutRun : ::testing::Test {
    // Drops hidden controls, so none of the checks sees them. The rect array is read as x, y,
    // width, height, matching the field order of Box.
    static std::vector<Box> shown(const json& layout) {
        std::vector<Box> boxes;
        for (const json& c : layout["controls"]) {
            if (!c["shown"].get<bool>()) continue;
            const auto& r = c["rect"];
            boxes.push_back({c["name"], r[0], r[1], r[2], r[3], c["interactive"], c["textPixels"]});
        }
        return boxes;
    }

    // Plays one case to its end and returns the layout it wrote. A failed start or a non-zero exit
    // gives a null value and unparsable text a discarded one; neither is an object, so callers
    // test is_object() before reading.
    json run(const Case& c) {
        std::vector<std::string> args{"--screenshot", (game.home() / "shot.png").string(), "--size", c.size,
                                      "--language", c.language, "--layout-json", layoutFile().string(),
                                      "--frames", std::to_string(c.screen->frames), "--log-level", "warn"};
        args.insert(args.end(), c.screen->arguments.begin(), c.screen->arguments.end());
        if (c.screen->needsServer) {
            // The server has to exist before the game starts, because its options go on the game's
            // command line. It is kept in a member so that it outlives this block.
            server = std::make_unique<TestPoolServer>(
                [](pool::services::ServerConfig& config) {
                    config.services = {"social", "backend", "rooms", "chat"};
                    config.titleId = pool::game::StaticStrings::PlayFabTitleID();
                });
            auto services = pool::testing::gameServiceOptions(*server);
            args.insert(args.end(), services.begin(), services.end());
        }
        // Waiting for the exit comes before opening the file, as the layout describes the last
        // frame.
        if (!game.start(args) || game.wait() != 0) return json();
        std::ifstream in(layoutFile());
        return json::parse(in, nullptr, false);
    }
    std::filesystem::path layoutFile() const { return game.home() / "layout.json"; }

    // Declared before the game so that it is destroyed after it: members go in reverse order.
    std::unique_ptr<TestPoolServer> server;
    GameProcess game{POOL_BINARY, "pool-window-layout"};
};

struct WindowLayout : LayoutRun, ::testing::WithParamInterface<Case> {};

TEST_P(WindowLayout, EveryShownControlIsInsideApartAndReadable) {
    const Case& c = GetParam();
    const json layout = run(c);
    ASSERT_TRUE(layout.is_object() && layout.contains("controls")) << game.logTail();
    const float width = layout["screen"][0], height = layout["screen"][1];
    EXPECT_EQ(std::to_string(int(width)) + "x" + std::to_string(int(height)), c.size);
    const std::vector<Box> boxes = shown(layout);

    // Without this, a game that stopped on another screen or showed nothing could pass the
    // geometry checks below.
    for (const std::string& name : c.screen->controls) {
        bool found = false;
        for (const Box& b : boxes) found = found || (b.name == name && b.interactive);
        EXPECT_TRUE(found) << name << " is not shown within reach";
    }
    // These point into boxes, which is const and outlives them.
    std::vector<const Box*> controls;
    for (const Box& b : boxes) {
        // Plain pictures, neither interactive nor with text, may reach past the window, as a
        // background does.
        if (!b.interactive && b.textPixels <= 0) continue;
        EXPECT_TRUE(b.inside(width, height))
            << b.name << " at " << b.x << "," << b.y << " " << b.w << "x" << b.h << " leaves the window";
        if (b.textPixels > 0) {
            EXPECT_GE(b.textPixels, kReadablePixels) << b.name << " is too small to read";
        }
        if (b.interactive) controls.push_back(&b);
    }
    // Starting j at i + 1 looks at each pair once and never compares a control with itself.
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Box &a = *controls[i], &b = *controls[j];
            // A control lying wholly within another is accepted as nesting; only partial overlaps
            // fail. Text that is not interactive is not in this list, so a label over a button is
            // no overlap.
            if (a.meets(b) && !a.contains(b) && !b.contains(a)) {
                ADD_FAILURE() << a.name << " and " << b.name << " overlap";
            }
        }
}

// Right-to-left readers get the menu mirrored: what stands on the right in English stands on the
// left in Arabic, and the other way round.
TEST_F(LayoutRun, TheMenuIsMirroredInArabic) {
    // The flag says whether the control's centre lies in the right half in English.
    const std::pair<const char*, bool> sides[] = {
        {"FriendsButton", true}, {"VideoRewardButton", true}, {"LogOutButton", false}, {"ChangeNameButton", false}};
    for (const char* language : kLanguages) {
        const json layout = run({&kScreens[0], "1280x720", language});
        ASSERT_TRUE(layout.is_object() && layout.contains("controls")) << game.logTail();
        const float middle = float(layout["screen"][0]) / 2;
        const bool arabic = std::string(language) == "Arabic";
        for (auto [name, rightInEnglish] : sides) {
            // Guards against a missing control, for which the loop would otherwise check nothing
            // and pass.
            bool found = false;
            for (const Box& b : shown(layout)) {
                if (b.name != name) continue;
                found = true;
                // The inequality flips the expected side for Arabic. FriendsButton (true) must be
                // right of the middle in English, true != false, and not right of it in Arabic,
                // true != true; at 1280 wide the middle is 640.
                EXPECT_EQ(b.x + b.w / 2 > middle, rightInEnglish != arabic) << name << " in " << language;
            }
            EXPECT_TRUE(found) << name;
        }
    }
}

// Builds a distinct name per case from its three parts, with every x replaced: Menu at 800x600 in
// English becomes Menu_800_600_English.
INSTANTIATE_TEST_SUITE_P(Screens, WindowLayout, ::testing::ValuesIn(allCases()), [](const auto& info) {
    std::string name = std::string(info.param.screen->name) + "_" + info.param.size + "_" + info.param.language;
    for (char& ch : name)
        if (ch == 'x') ch = '_';
    return name;
});

}  // namespace
