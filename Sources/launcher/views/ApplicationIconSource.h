#pragma once

#include <QImage>

class QWidget;

#include <cstddef>
#include <string>

namespace nuvek {

// One application's icon for every view that shows it (launcher cards and rows, the switcher
// overlay): the bundle's own icon where Qt can read it (a desktop entry's from the icon theme),
// else the generic application icon. The answer for a path never changes while the program
// runs, so it is read once and kept by path. Main thread only (the reading of `available` is
// done elsewhere).
class ApplicationIconSource {
  public:
    // The icon, square, `storedSide` pixels wide.
    static const QImage& icon(const std::string& path);
    // The icon when it is at hand. Otherwise none, and a bundle's icon is read away from the main
    // thread (a typed query must not wait for the disk) and `view`, if it still exists, repainted
    // once it is in; a path asked for while it is read is read once. A desktop entry's icon, which
    // the icon theme finds on the main thread only, is read at once.
    static const QImage* available(const std::string& path, QWidget* view);
    // How many paths have been read from disk (the rest came from the cache).
    static std::size_t readsFromDisk();
    // Forgets every icon (a cold start in benchmarks and tests).
    static void clear();
    // The generic application icon.
    static const QImage& generic();

    // The side, in pixels, icons are kept at: enough for the largest tile at scale 2.
    static constexpr int storedSide = 96;
};

}  // namespace nuvek
