#pragma once
// A picture the renderer can draw: the pixels stay in memory (so headless runs, hit tests and the
// ball renderer can read them) and are uploaded to the drawing back end on first use and after
// every change.

#include "platform/engine/core/Image.h"

#include <cstdint>
#include <memory>
#include <span>

namespace pool::engine {

class Painter;

class Texture {
  public:
    enum class Filter { Linear, Nearest };

    explicit Texture(Image image, Filter filter = Filter::Linear);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    static std::shared_ptr<Texture> fromImage(Image image, Filter filter = Filter::Linear);
    /// The picture in PNG bytes, or null (with a log line) when they are not a PNG.
    static std::shared_ptr<Texture> fromPng(std::span<const std::uint8_t> bytes);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    const Image& image() const { return image_; }
    Filter filter() const { return filter_; }
    /// Replaces the pixels; the next draw uploads them again.
    void setImage(Image image);
    /// The pixels to change in place (a picture redrawn every frame); counts as a change.
    Image& editImage() {
        ++version_;
        return image_;
    }
    /// Grows with every change of the pixels.
    std::uint64_t version() const { return version_; }

  private:
    friend class Painter;
    struct Upload;  // the back end's copy, owned by whoever drew it last

    Image image_;
    Filter filter_;
    std::uint64_t version_ = 1;
    mutable std::unique_ptr<Upload> upload_;  // a cache: drawing a const texture may refresh it
};

}  // namespace pool::engine
