/*
 * Opens addresses and paths with the desktop's own programs, and shows files through the file
 * manager's bus service, or by opening a folder when that service cannot be used. A true result
 * means the request was handed over, not that a window appeared.
 */
#include "platform/qt/QtUrlOpener.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

namespace nuvek {

namespace {

constexpr const char* fileManagerService = "org.freedesktop.FileManager1";

QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QUrl fileUrl(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

// Sees only a service that is running now; one the bus could start on demand counts as absent.
bool fileManagerAvailable(const QDBusConnection& bus) {
    if (!bus.isConnected() || !bus.interface()) return false;
    const auto registered = bus.interface()->isServiceRegistered(fileManagerService);
    return registered.isValid() && registered.value();
}

}  // namespace

bool QtUrlOpener::openURL(std::string_view url) {
    // Text without a scheme, such as notes.txt, is refused rather than taken as a path.
    const QUrl address(qtText(url), QUrl::StrictMode);
    return address.isValid() && !address.scheme().isEmpty() && QDesktopServices::openUrl(address);
}

bool QtUrlOpener::openPath(const std::filesystem::path& path) {
    return QDesktopServices::openUrl(fileUrl(path));
}

bool QtUrlOpener::revealInFileViewer(const std::vector<std::filesystem::path>& paths) {
    if (paths.empty()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (fileManagerAvailable(bus)) {
        QStringList uris;
        for (const auto& path : paths) uris << fileUrl(path).toString();
        QDBusMessage call = QDBusMessage::createMethodCall(
            fileManagerService, "/org/freedesktop/FileManager1", fileManagerService, "ShowItems");
        call << uris << QString();
        // send() does not wait for an answer, so an error reply from the file manager does not
        // lead to the fallback.
        if (bus.send(call)) return true;
    }
    // Opens the first path's folder only, without selecting anything in it.
    return openPath(paths.front().parent_path());
}

}  // namespace nuvek
