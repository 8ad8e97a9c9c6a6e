#pragma once
// The engine's painted pictures: each is painted once and kept for every later scene load, and
// when the user has a cache folder it is also written there (atomically) so that the next start
// reads it instead of painting it. A cache file painted by another version of the painting code,
// or damaged, is ignored with a log line and painted again. A picture from the cache folder is
// read when its pixels are first needed, and a large one gives them up again once it is drawn;
// they are read from the cache folder (or painted) again when needed. A picture no scene holds
// any more (the login screen's, in a match) keeps only what is needed to make it again.

#include "platform/engine/core/EngineSystem.h"
#include "platform/engine/core/Image.h"
#include "platform/engine/render/Texture.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pool::engine {
class Engine;
namespace ui {
class FontLibrary;
}
}  // namespace pool::engine

namespace pool::game::assets {

class PictureStore : public engine::EngineSystem {
public:
    /// Kept in memory only without a folder; pictures files go to `cacheFolder` otherwise.
    explicit PictureStore(std::optional<std::filesystem::path> cacheFolder = std::nullopt,
                          std::string paintingVersion = currentPaintingVersion());

    /// The engine's store, added on first use with the cache folder of the engine's storage.
    static PictureStore& of(engine::Engine& engine);
    /// The version of the code that paints the pictures; a change of that code changes it.
    static std::string currentPaintingVersion();

    /// The picture named `key`: kept, read from the cache folder, or painted by `paint` (and
    /// written there). `paint` must depend on nothing but the painting code and the key, and
    /// is kept (it may paint the picture again later), so it holds what it needs by value.
    std::shared_ptr<engine::Texture> texture(const std::string& key, std::function<engine::Image()> paint);

    /// The table, ball, cue and shadow pictures of the match.
    std::shared_ptr<engine::Texture> table(int table);
    std::shared_ptr<engine::Texture> ball(int number);
    std::shared_ptr<engine::Texture> cue(int index);
    std::shared_ptr<engine::Texture> ballShadow();

    /// Pictures no scene holds any more keep neither a renderer's copies nor large pixels.
    void endFrame(engine::Engine&) override { idleUnused(); }
    void idleUnused();

    /// Whether the picture `key` has been painted or read.
    bool holds(const std::string& key) const { return kept_.count(key) > 0; }
    /// How many pictures this store painted itself (not kept or read from the cache).
    int paintedCount() const { return painted_; }
    /// The file that keeps picture `key` in the cache folder, if there is one.
    std::optional<std::filesystem::path> cacheFile(const std::string& key) const;

private:
    std::optional<std::filesystem::path> folder_;
    std::string version_;
    std::map<std::string, std::shared_ptr<engine::Texture>> kept_;
    int painted_ = 0;
};

/// The key of a picture named `name` with `words` drawn in the system's fonts (bold or not): it
/// holds the words, the language and the font files that draw them (paths, sizes and times), so
/// that a change of any of them paints the picture again.
std::string textPictureKey(std::string_view name, std::string_view words, std::string_view language,
                           engine::ui::FontLibrary* fonts, bool bold);

}  // namespace pool::game::assets
