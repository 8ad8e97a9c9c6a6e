#pragma once
// A headless engine with storage in a temporary XDG_CONFIG_HOME, the game's localisation and one
// canvas, for the language tests.

#include "game/i18n/GameLocalization.h"
#include "game/i18n/Language.h"
#include "platform/engine/app/EngineSetup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/text/ArabicShaper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

namespace pool::game::testing {

/// UTF-8 source text as a string.
inline std::string arabic(const char8_t* s) {
    return reinterpret_cast<const char*>(s);
}

/// A shown Arabic line back in reading order: for Arabic letters without digits the shaper's
/// reordering is its own inverse.
inline std::string readingOrder(std::string_view visual) {
    return text::shapeArabicLine(visual, {.tashkeel = false, .hinduNumbers = false});
}

/// The test's own config folder, made empty, as XDG_CONFIG_HOME (and XDG_DATA_HOME) of this process.
inline std::filesystem::path freshConfigHome() {
    auto root = std::filesystem::path(::testing::TempDir()) /
                ("i18n_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                 std::to_string(::getpid()));  // several runs of the suite may share the folder
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "config");
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);  // painted pictures stay out of the user's cache
    return root;
}

/// One run of the game: an engine whose storage reads the environment's folders.
struct GameRun {
    explicit GameRun(std::optional<std::string> forcedLanguage = std::nullopt) {
        engine::addEngineSystems(engine, engine::EngineSetup{.mode = engine::EngineSetup::Mode::Headless,
                                                            .size = {1920, 1080},
                                                            .storage = engine::StoragePaths::fromEnvironment()});
        installLocalization(engine, std::move(forcedLanguage));
    }
    engine::Preferences& preferences() { return engine.system<engine::StorageSystem>()->preferences(); }
    engine::Scene& scene() { return engine.scenes().activeScene(); }

    /// A text element of the given width on a canvas of the active scene.
    engine::ui::Text& textElement(const std::string& content, float width, int size = 40) {
        if (!canvas) {
            canvas = &scene().createObject("Canvas");
            canvas->addComponent<engine::ui::Canvas>();
        }
        engine::GameObject& o = scene().createObject("Text", &canvas->transform());
        auto& rt = o.addComponent<engine::ui::RectTransform>();
        rt.setAnchors({0, 0}, {0, 0});
        rt.pivot = {0, 0};
        rt.sizeDelta = {width, 600};
        auto& t = o.addComponent<engine::ui::Text>();
        t.text = content;
        t.fontSize = size;
        return t;
    }

    engine::Engine engine;
    engine::GameObject* canvas = nullptr;
};

}  // namespace pool::game::testing
