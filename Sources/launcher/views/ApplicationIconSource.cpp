/*
 * Supplies application icons as square images from one cache keyed by path. icon reads a missing
 * one on the calling thread, while available hands a bundle to the thread pool and returns null
 * for now. The finished image comes back through a queued call to arrived, which stores it and
 * repaints the waiting views, so that their next ask finds it. The cache has no lock and belongs
 * to the main thread; the pool's work must touch only files and images.
 */
#include "launcher/views/ApplicationIconSource.h"

#include <QCoreApplication>
#include <QIcon>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "platform/ApplicationFolders.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/x11/DesktopEntryFile.h"
#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

struct Cache {
    // References to the images are handed out. An unordered_map keeps its elements in place when
    // it grows, so they last until the entry is removed.
    std::unordered_map<std::string, QImage> icons;
    // Paths being read elsewhere, with the views waiting for them.
    std::unordered_map<std::string, std::vector<QPointer<QWidget>>> reading;
    // Counts reads when they start, whether or not they yield an icon.
    std::size_t reads = 0;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

// The files that may hold the bundle's icon: "CFBundleIconFile" as given and with ".icns",
// then with the image suffixes Qt reads here.
std::vector<std::filesystem::path> iconCandidates(const std::filesystem::path& bundle) {
    std::vector<std::filesystem::path> candidates;
    const auto read = readApplicationBundle(bundle);
    if (!read) return candidates;
    const auto name = read->string("CFBundleIconFile");
    if (!name || name->empty()) return candidates;
    const std::filesystem::path resources = bundle / "Contents" / "Resources";
    const std::filesystem::path base = resources / *name;
    candidates.push_back(base);
    // Suffixes are added to the whole name, not exchanged for an extension: "My.App" gives
    // "My.App.icns", where replacing would give "My.icns".
    for (const char* suffix : {".icns", ".png", ".svg"}) {
        candidates.push_back(std::filesystem::path(base.string() + suffix));
    }
    return candidates;
}

// Scales the image to the stored square, keeping its aspect and centring it on transparency. One
// twice as wide as high fills the width and leaves a quarter of the side clear above and below.
// Callers rule out a null image first.
QImage fitted(const QImage& image) {
    const int side = ApplicationIconSource::storedSide;
    // Drawn over full transparency at its own size, an icon would come back unchanged.
    if (image.width() == side && image.height() == side) {
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize size = image.size().scaled(side, side, Qt::KeepAspectRatio);
    painter.drawImage(
        QRect((side - size.width()) / 2, (side - size.height()) / 2, size.width(), size.height()),
        image);
    return square;
}

// A desktop entry's icon: its file when Icon names one, else the icon theme's.
QImage desktopEntryImage(const std::string& path) {
    const std::string name = desktopEntryIcon(path);
    if (name.empty()) return ApplicationIconSource::generic();
    const int side = ApplicationIconSource::storedSide;
    QImage image;
    if (name.starts_with('/')) {
        image = QImageReader(QString::fromStdString(name)).read();
    } else {
        const QIcon icon = QIcon::fromTheme(QString::fromStdString(name));
        if (!icon.isNull()) image = icon.pixmap(side, side).toImage();
    }
    return image.isNull() ? ApplicationIconSource::generic() : fitted(image);
}

bool isDesktopEntry(const std::string& path) {
    return path.ends_with(ApplicationFolders::desktopEntryExtension);
}

// A bundle's own icon, or none. Touches only files and images: any thread may read it.
QImage bundleImage(const std::string& path) {
    std::error_code error;
    for (const auto& candidate : iconCandidates(path)) {
        // With the error code, a missing or unreachable candidate is skipped instead of throwing.
        // A file that exists but cannot be decoded also gives way to the next one.
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        QImageReader reader(QString::fromStdString(candidate.string()));
        QImage image = reader.read();
        if (!image.isNull()) return fitted(image);
    }
    // A null image rather than the generic one: readIcon and arrived put that in, so the pool
    // never draws it.
    return {};
}

QImage readIcon(const std::string& path) {
    if (isDesktopEntry(path)) return desktopEntryImage(path);
    QImage image = bundleImage(path);
    return image.isNull() ? ApplicationIconSource::generic() : image;
}

// On the main thread: the icon read elsewhere is kept and its views repainted.
void arrived(const std::string& path, QImage image) {
    Cache& shared = cache();
    const auto waiting = shared.reading.find(path);
    // Forgotten by clear() while it was read: a later ask reads it again.
    if (waiting == shared.reading.end()) return;
    // The views are moved out before the entry goes, since erasing it invalidates the iterator.
    const std::vector<QPointer<QWidget>> views = std::move(waiting->second);
    shared.reading.erase(waiting);
    // The generic icon is stored as well, so a bundle without a readable icon is not read again at
    // each repaint. If icon() stored this path in the meantime, emplace leaves that entry alone.
    shared.icons.emplace(path,
                         image.isNull() ? ApplicationIconSource::generic() : std::move(image));
    for (const QPointer<QWidget>& view : views) {
        if (view) view->update();
    }
}

QImage drawGeneric() {
    const int side = ApplicationIconSource::storedSide;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // On a side of 100, the tile would span 8 to 92 and the symbol inside it 28 to 72.
    const QRectF tile(side * 0.08, side * 0.08, side * 0.84, side * 0.84);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, Theme::rgb(0.80, 0.88, 0.97));
    fill.setColorAt(1, Theme::rgb(0.56, 0.68, 0.86));
    painter.fillPath(continuousRoundedRect(tile, side * 0.2), fill);
    SystemSymbols::paint(painter, "app",
                         tile.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2),
                         Theme::white(0.92));
    return image;
}

}  // namespace

const QImage& ApplicationIconSource::generic() {
    static const QImage image = drawGeneric();
    return image;
}

// Blocks until the file is read, even when the pool is already reading the same path.
const QImage& ApplicationIconSource::icon(const std::string& path) {
    Cache& shared = cache();
    const auto found = shared.icons.find(path);
    if (found != shared.icons.end()) return found->second;
    ++shared.reads;
    return shared.icons.emplace(path, readIcon(path)).first->second;
}

const QImage* ApplicationIconSource::available(const std::string& path, QWidget* view) {
    Cache& shared = cache();
    const auto found = shared.icons.find(path);
    if (found != shared.icons.end()) return &found->second;
    // Desktop entries are read at once because their theme icons go through QIcon and QPixmap,
    // which Qt ties to the main thread.
    if (isDesktopEntry(path)) return &icon(path);
    // Only the first ask for a path starts a read; later ones just join the waiting list. A view
    // that asks again before the icon is in is listed twice, but Qt merges its repeated updates.
    const auto [waiting, first] = shared.reading.try_emplace(path);
    if (view) waiting->second.emplace_back(view);
    if (!first) return nullptr;
    ++shared.reads;
    // The application object outlives the pool's work: its destruction waits for the pool.
    QThreadPool::globalInstance()->start([path] {
        QImage image = bundleImage(path);
        // Queued to the application object, so arrived runs on the main thread, where the cache
        // may be touched.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [path, image = std::move(image)]() mutable { arrived(path, std::move(image)); },
            Qt::QueuedConnection);
    });
    return nullptr;
}

std::size_t ApplicationIconSource::readsFromDisk() {
    return cache().reads;
}

// Ends every reference and pointer into the cache that icon and available gave out. Waiting views
// are forgotten too, while the count of reads stays.
void ApplicationIconSource::clear() {
    cache().icons.clear();
    cache().reading.clear();
}

}  // namespace nuvek
