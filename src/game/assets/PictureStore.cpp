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

#ifndef POOL_PAINTING_VERSION
#define POOL_PAINTING_VERSION "unversioned"
#endif

namespace pool::game::assets {

using engine::Image;
using engine::Texture;

PictureStore::PictureStore(std::optional<std::filesystem::path> cacheFolder, std::string paintingVersion)
    : folder_(std::move(cacheFolder)), version_(std::move(paintingVersion)) {}

PictureStore& PictureStore::of(engine::Engine& engine) {
    if (auto* store = engine.system<PictureStore>()) return *store;
    std::optional<std::filesystem::path> folder;
    if (auto* storage = engine.system<engine::StorageSystem>()) folder = storage->paths().cacheFolder / "pictures";
    return engine.addSystem<PictureStore>(std::move(folder));
}

std::string PictureStore::currentPaintingVersion() { return POOL_PAINTING_VERSION; }

std::shared_ptr<Texture> PictureStore::texture(const std::string& key, const std::function<Image()>& paint) {
    return find(key, paint, true);
}

std::shared_ptr<Texture> PictureStore::kept(const std::string& key, const std::function<Image()>& paint) {
    return find("kept:" + key, paint, false);
}

std::shared_ptr<Texture> PictureStore::find(const std::string& key, const std::function<Image()>& paint, bool cached) {
    if (auto kept = kept_.find(key); kept != kept_.end()) return kept->second;
    std::optional<Image> image = cached ? readCached(key) : std::nullopt;
    if (!image) {
        image = paint();
        ++painted_;
        if (cached) writeCached(key, *image);
    }
    auto texture = Texture::fromImage(std::move(*image));
    kept_.emplace(key, texture);
    return texture;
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

std::optional<Image> PictureStore::readCached(const std::string& key) const {
    const auto file = cacheFile(key);
    if (!file) return std::nullopt;
    engine::FileContents contents = engine::readWholeFile(*file);
    if (contents.status == engine::FileContents::Status::Missing) return std::nullopt;
    if (contents.status == engine::FileContents::Status::Failed) {
        log::warn("pictures: cannot read {} ({}); painting it", file->string(), contents.error);
        return std::nullopt;
    }
    PictureFileRead read = decodePictureFile(contents.bytes, version_);
    if (!read.image) log::info("pictures: {} is {}; painting it again", file->string(), read.problem);
    return std::move(read.image);
}

void PictureStore::writeCached(const std::string& key, const Image& image) const {
    const auto file = cacheFile(key);
    if (!file || !engine::ensurePrivateFolder(file->parent_path())) return;
    // A failed write has its own log line; the picture is painted again at the next start.
    engine::writeFileAtomically(*file, encodePictureFile(image, version_));
}

}  // namespace pool::game::assets
