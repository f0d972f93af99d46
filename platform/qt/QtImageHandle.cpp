/*
 * Moves images between files, QImage and PNG bytes: fromFileURL decodes a local file into a
 * handle, and pngData encodes the held pixels afresh on each call.
 */
#include "platform/qt/QtImageHandle.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QUrl>

namespace nuvek {

std::shared_ptr<QtImageHandle> QtImageHandle::fromFileURL(std::string_view url) {
    const QUrl address(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())),
                       QUrl::StrictMode);
    // A bare path such as /tmp/a.png has no scheme, so it is turned away as well.
    if (!address.isValid() || !address.isLocalFile()) return nullptr;
    QImageReader reader(address.toLocalFile());
    reader.setDecideFormatFromContent(true);
    // Applies the orientation stored in the file: a 4000 by 3000 photo marked as turned by 90
    // degrees gives a pixelSize() of 3000 by 4000.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) return nullptr;
    return std::make_shared<QtImageHandle>(std::move(image));
}

std::optional<std::string> QtImageHandle::pngData() const {
    if (image_.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image_.save(&buffer, "PNG")) return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace nuvek
