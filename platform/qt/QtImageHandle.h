#pragma once

#include <QImage>

#include <memory>
#include <string_view>

#include "platform/ImageHandle.h"

namespace nuvek {

// An image held as a QImage: pasted from the clipboard or read from a file.
class QtImageHandle final : public ImageHandle {
  public:
    explicit QtImageHandle(QImage image) : image_(std::move(image)) {}

    // The image in the file a "file:" address names, read by content (whatever its name says);
    // nothing for any other address, which would need the network, or for a file that does not
    // hold an image.
    static std::shared_ptr<QtImageHandle> fromFileURL(std::string_view url);

    const QImage& image() const { return image_; }

    PixelSize pixelSize() const override { return {image_.width(), image_.height()}; }
    std::optional<std::string> pngData() const override;

  private:
    QImage image_;
};

}  // namespace nuvek
