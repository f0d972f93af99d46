#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/DynamicLoader.h"

namespace nuvek {

// The system's own volume indicator, when the system offers one. It is looked up once, when
// the scroll engine is made; absent, the program's own panel shows every change.
class SystemVolumeSettingsAlert {
  public:
    using ShowFunction = std::function<void()>;

    SystemVolumeSettingsAlert() = default;
    explicit SystemVolumeSettingsAlert(ShowFunction showFunction)
        : showFunction_(std::move(showFunction)) {}

    // The system volume indicator's function, looked up once; the program runs without it where
    // the library is absent (as on Linux).
    static constexpr const char* libraryPath =
        "/System/Library/Frameworks/MediaPlayer.framework/MediaPlayer";
    static constexpr const char* symbolName = "MPVolumeSettingsAlertShow";
    static SystemVolumeSettingsAlert lookUp(DynamicLoader& loader,
                                            const std::string& path = libraryPath) {
        const DynamicLoader::Function function = loader.lookUp(path, symbolName);
        if (!function) return SystemVolumeSettingsAlert();
        return SystemVolumeSettingsAlert(function);
    }

    bool isAvailable() const { return static_cast<bool>(showFunction_); }
    // Shows the indicator with the system's volume; nothing when it is absent.
    void show() const {
        if (showFunction_) showFunction_();
    }

  private:
    ShowFunction showFunction_;
};

}  // namespace nuvek
