#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/ImageHandle.h"

namespace nuvek {

// An image of a given size whose "PNG" is whatever bytes the test chose, or which fails to
// encode.
class SimImageHandle final : public ImageHandle {
  public:
    SimImageHandle(PixelSize size, std::optional<std::string> png)
        : size_(size), png_(std::move(png)) {}

    // An image that encodes to bytes naming its size, "PNG 3000x2000".
    static SimImageHandle sized(int width, int height) {
        return {{width, height}, "PNG " + std::to_string(width) + "x" + std::to_string(height)};
    }
    static SimImageHandle failing(int width, int height) { return {{width, height}, std::nullopt}; }

    PixelSize pixelSize() const override { return size_; }
    std::optional<std::string> pngData() const override { return png_; }

  private:
    PixelSize size_;
    std::optional<std::string> png_;
};

}  // namespace nuvek
