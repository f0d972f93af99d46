#pragma once

#include <QPixmap>

#include <string>

namespace nuvek {

// Where the overlay's tiles take an application's icon from, by the bundle's path. Without one
// (or for an entry without a path) a tile shows the generic application icon.
class SwitcherIconSource {
  public:
    virtual ~SwitcherIconSource() = default;
    // A null pixmap: no icon for this path.
    virtual QPixmap iconForPath(const std::string& path, int size) = 0;
};

}  // namespace nuvek
