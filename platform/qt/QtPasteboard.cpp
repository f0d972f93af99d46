/*
 * Reads and writes the desktop clipboard, fetched afresh in each method and checked for null.
 * snapshot() and restore() form a pair: the first copies out the bytes of the offered formats, the
 * second offers them again, so a caller can put back what it overwrote in between. images() stands
 * apart and hands out a decoded picture instead of bytes.
 */
#include "platform/qt/QtPasteboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <QImage>

#include <memory>

#include "platform/qt/QtImageHandle.h"

namespace nuvek {

std::optional<std::string> QtPasteboard::string() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText()) return std::nullopt;
    return data->text().toStdString();
}

void QtPasteboard::clearContents() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
}

bool QtPasteboard::setString(std::string_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    // Replaces the clipboard's whole content, not only its text.
    clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return true;
}

PasteboardSnapshot QtPasteboard::snapshot() const {
    PasteboardSnapshot snapshot;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return snapshot;
    // Every format the owner offers, image and rich text included, as the bytes it gives.
    for (const QString& format : data->formats()) {
        const QByteArray bytes = data->data(format);
        // The bytes are copied because the data object belongs to the clipboard and may be gone
        // once the content changes.
        snapshot.items.insert_or_assign(
            format.toStdString(),
            std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    return snapshot;
}

bool QtPasteboard::restore(const PasteboardSnapshot& snapshot) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    // snapshot() gives an empty result for a clipboard that held nothing, so putting that back
    // means clearing.
    if (snapshot.empty()) {
        clipboard->clear();
        return true;
    }
    // All formats go into one object, since each setMimeData replaces the whole content: set one
    // by one, only the last would remain.
    auto data = std::make_unique<QMimeData>();
    for (const auto& [format, bytes] : snapshot.items) {
        data->setData(QString::fromStdString(format),
                      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    clipboard->setMimeData(data.release());  // the clipboard owns it from here
    return true;
}

std::vector<std::shared_ptr<const ImageHandle>> QtPasteboard::images() const {
    std::vector<std::shared_ptr<const ImageHandle>> images;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasImage()) return images;
    // The cast gives a null image when the offered data cannot be turned into one, hence the
    // second check after hasImage().
    QImage image = qvariant_cast<QImage>(data->imageData());
    if (!image.isNull()) images.push_back(std::make_shared<QtImageHandle>(std::move(image)));
    return images;
}

}  // namespace nuvek
