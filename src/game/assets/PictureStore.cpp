#include "game/assets/PictureStore.h"

#include "game/assets/BallPictures.h"
#include "game/assets/CuePictures.h"
#include "game/assets/PictureFile.h"
#include "game/assets/TablePictures.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/storage/AtomicFile.h"
#include "platform/engine/storage/StoragePaths.h"
#include "platform/engine/storage/StorageSystem.h"
#include "platform/engine/ui/FontLibrary.h"

#include <cstdint>
#include <cstdio>

#ifndef POOL_PAINTING_VERSION
#define POOL_PAINTING_VERSION "unversioned"
#endif

namespace pool::game::assets {

using engine::Image;
using engine::Texture;

namespace {

// One picture's file in the cache folder (none without a folder).
struct CacheEntry {
    std::optional<std::filesystem::path> file;
    std::string version;

    std::optional<Image> read() const {
        if (!file) return std::nullopt;
        return take(readPictureFile(*file, version)).image;
    }
    /// The size in the file's header, without reading the pixels.
    std::optional<std::pair<int, int>> size() const {
        if (!file) return std::nullopt;
        PictureFileLoad load = take(readPictureFileSize(*file, version));
        if (load.status != PictureFileLoad::Status::Ok) return std::nullopt;
        return std::pair{load.width, load.height};
    }
    void write(const Image& image) const {
        if (!file || !engine::ensurePrivateFolder(file->parent_path())) return;
        // A failed write has its own log line; the picture is painted again at the next start.
        engine::replaceCacheFile(*file, encodePictureFile(image, version));
    }
    /// The picture from the file, else painted (and written) again.
    Image readOrPaint(const std::function<Image()>& paint) const {
        if (std::optional<Image> image = read()) return std::move(*image);
        Image image = paint();
        write(image);
        return image;
    }

private:
    // What was read, with a log line when a file is there but cannot be used.
    PictureFileLoad take(PictureFileLoad load) const {
        switch (load.status) {
            case PictureFileLoad::Status::Ok:
            case PictureFileLoad::Status::Missing: break;
            case PictureFileLoad::Status::Unreadable:
                log::warn("pictures: cannot read {} ({}); painting it", file->string(), load.problem);
                break;
            case PictureFileLoad::Status::Refused:
                log::info("pictures: {} is {}; painting it again", file->string(), load.problem);
                break;
        }
        return load;
    }
};

// FNV-1a: the same name for the same text on every run and machine.
std::uint64_t stableHash(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

}  // namespace

PictureStore::PictureStore(std::optional<std::filesystem::path> cacheFolder, std::string paintingVersion)
    : folder_(std::move(cacheFolder)), version_(std::move(paintingVersion)) {}

PictureStore& PictureStore::of(engine::Engine& engine) {
    if (auto* store = engine.system<PictureStore>()) return *store;
    std::optional<std::filesystem::path> folder;
    if (auto* storage = engine.system<engine::StorageSystem>()) folder = storage->paths().cacheFolder / "pictures";
    return engine.addSystem<PictureStore>(std::move(folder));
}

std::string PictureStore::currentPaintingVersion() { return POOL_PAINTING_VERSION; }

std::shared_ptr<Texture> PictureStore::texture(const std::string& key, std::function<Image()> paint) {
    if (auto kept = kept_.find(key); kept != kept_.end()) return kept->second;
    const CacheEntry entry{cacheFile(key), version_};
    auto source = [entry, paint] { return entry.readOrPaint(paint); };
    std::shared_ptr<Texture> texture;
    // A picture in the cache is read when something first needs its pixels: headless runs never
    // read the table, a drawn one reads it once, into the upload.
    if (auto size = entry.size()) {
        texture = Texture::deferred(size->first, size->second, std::move(source));
    } else {
        Image image = paint();
        ++painted_;
        entry.write(image);
        texture = Texture::fromImage(std::move(image));
        texture->setSource(std::move(source));
    }
    kept_.emplace(key, texture);
    return texture;
}

void PictureStore::idleUnused() {
    for (auto& [key, texture] : kept_)
        if (texture.use_count() == 1 && texture->uploaded()) texture->setIdle();
}

std::shared_ptr<Texture> PictureStore::table(int table) {
    return texture("table" + std::to_string(table), [table] { return tablePicture(table); });
}

std::shared_ptr<Texture> PictureStore::ball(int number) {
    return texture("ball" + std::to_string(number), [number] { return ballPicture(number); });
}

std::shared_ptr<Texture> PictureStore::cue(int index) {
    return texture("cue" + std::to_string(index), [index] { return cuePicture(index); });
}

std::shared_ptr<Texture> PictureStore::ballShadow() {
    return texture("ball-shadow", [] { return ballShadowPicture(); });
}

std::optional<std::filesystem::path> PictureStore::cacheFile(const std::string& key) const {
    if (!folder_) return std::nullopt;
    return *folder_ / (key + ".picture");
}

std::string textPictureKey(std::string_view name, std::string_view words, std::string_view language,
                           engine::ui::FontLibrary* fonts, bool bold) {
    std::string named;
    named.append(words).append(1, '\0').append(language).append(1, '\0');
    if (fonts)
        for (auto family : {engine::ui::FontLibrary::kDefaultFamily, engine::ui::FontLibrary::kArabicFamily})
            named.append(fonts->fileIdentity(family, bold)).append(1, '\0');
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(stableHash(named)));
    return std::string(name) + "-" + hash;
}

}  // namespace pool::game::assets
