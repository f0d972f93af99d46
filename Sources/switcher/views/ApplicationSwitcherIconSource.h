#pragma once

#include <QImage>
#include <QPixmap>

#include <string>
#include <unordered_map>

#include "switcher/views/SwitcherIconSource.h"

namespace nuvek {

// The overlay's icons from the launcher's: the same bundle icon a launcher card shows, read once
// per path by the launcher's source. Where that source has only its generic icon the answer is
// none, so the tile shows the overlay's own generic application icon. The icons scaled to the
// tile are kept by path, as images (which need no running application to be freed): a Tab press
// that brings back a known application scales nothing. Main thread only.
class ApplicationSwitcherIconSource final : public SwitcherIconSource {
  public:
    QPixmap iconForPath(const std::string& path, int size) override;

  private:
    std::unordered_map<std::string, QImage> scaled_;  // a null image: none
    int scaledSize_ = 0;
};

}  // namespace nuvek
