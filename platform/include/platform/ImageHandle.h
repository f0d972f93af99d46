#pragma once

#include <optional>
#include <string>

namespace nuvek {

// An image the program holds without looking inside it (a pasted screenshot): its size in pixels
// and its PNG encoding. The encoding may fail (an image the encoder cannot take).
class ImageHandle {
  public:
    struct PixelSize {
        int width = 0;
        int height = 0;
        bool operator==(const PixelSize&) const = default;
    };

    virtual ~ImageHandle() = default;

    virtual PixelSize pixelSize() const = 0;
    // The image as a PNG file's bytes, encoded without options; nothing when it cannot be.
    virtual std::optional<std::string> pngData() const = 0;
};

}  // namespace nuvek
