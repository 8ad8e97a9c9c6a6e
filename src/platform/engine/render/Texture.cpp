#include "Texture.h"

#include "Png.h"
#include "detail/TextureUpload.h"

namespace pool::engine {

Texture::Texture(Image image, Filter filter) : image_(std::move(image)), filter_(filter) {}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::fromImage(Image image, Filter filter) {
    return std::make_shared<Texture>(std::move(image), filter);
}

std::shared_ptr<Texture> Texture::fromPng(std::span<const std::uint8_t> bytes) {
    auto image = decodePng(bytes);
    return image ? fromImage(std::move(*image)) : nullptr;
}

void Texture::setImage(Image image) {
    image_ = std::move(image);
    ++version_;
}

}  // namespace pool::engine
