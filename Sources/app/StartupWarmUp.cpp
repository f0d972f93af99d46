#include "app/StartupWarmUp.h"

#include <QFontDatabase>
#include <QImageReader>

namespace nuvek {

StartupWarmUp::StartupWarmUp()
    : thread_([] {
          (void)QFontDatabase::families();
          (void)QImageReader::supportedImageFormats();
      }) {}

StartupWarmUp::~StartupWarmUp() {
    thread_.join();
}

}  // namespace nuvek
