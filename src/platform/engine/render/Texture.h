#pragma once
// A picture the renderer can draw: the pixels stay in memory (so headless runs, hit tests and the
// ball renderer can read them) and are uploaded to the drawing back end on first use and after
// every change. A picture that can be had again (from the picture cache, or painted anew) may give
// up its pixels once they are uploaded; they come back when something needs them.

#include "platform/engine/core/Image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace pool::engine {

class Painter;

class Texture {
  public:
    enum class Filter { Linear, Nearest };
    /// Gives the same pixels again.
    using Source = std::function<Image()>;

    explicit Texture(Image image, Filter filter = Filter::Linear);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    static std::shared_ptr<Texture> fromImage(Image image, Filter filter = Filter::Linear);
    /// A picture of that size whose pixels `source` gives when they are first needed.
    static std::shared_ptr<Texture> deferred(int width, int height, Source source, Filter filter = Filter::Linear);
    /// The picture in PNG bytes, or null (with a log line) when they are not a PNG.
    static std::shared_ptr<Texture> fromPng(std::span<const std::uint8_t> bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    /// The pixels; read from the source again when they were given up after an upload.
    const Image& image() const;
    Filter filter() const { return filter_; }
    /// Replaces the pixels; the next draw uploads them again.
    void setImage(Image image);
    /// The pixels to change in place (a picture redrawn every frame); counts as a change.
    Image& editImage();
    /// Grows with every change of the pixels.
    std::uint64_t version() const { return version_; }

    /// Pictures smaller than this keep their pixels after an upload.
    static constexpr std::size_t kReleasedBytes = 64 * 1024;
    /// Lets the renderer drop the pixels of a large picture once uploaded: `source` gives them
    /// again when a draw or a reader needs them. A change of the pixels ends it.
    void setSource(Source source);
    bool hasSource() const { return static_cast<bool>(source_); }
    /// Whether the pixels are in memory now.
    bool holdsPixels() const { return !released_; }
    /// Whether a renderer holds a copy of it now.
    bool uploaded() const { return upload_ != nullptr; }
    /// Frees the renderer's copies and, when they can be had again, large pixels: for a picture
    /// kept for later that nothing shows now.
    void setIdle();

  private:
    friend class Painter;
    struct Upload;  // the back end's copy, owned by whoever drew it last

    /// Drops the pixels when there is a source to give them again.
    void releasePixels() const;
    void adopt(Image image) const;

    mutable Image image_;
    mutable bool released_ = false;
    mutable int width_ = 0, height_ = 0;
    Filter filter_;
    Source source_;
    std::uint64_t version_ = 1;
    mutable std::unique_ptr<Upload> upload_;  // a cache: drawing a const texture may refresh it
};

}  // namespace pool::engine
