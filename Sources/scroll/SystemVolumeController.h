#pragma once

#include <optional>

#include "platform/AudioVolume.h"

namespace nuvek {

// The output volume of the default output device in percent, 0...100. Keeps no state: every
// call asks the device afresh. A device without a main volume element is driven through its
// first two channels.
class SystemVolumeController {
  public:
    explicit SystemVolumeController(AudioVolume& audio) : audio_(audio) {}

    // None when there is no device or no element could be read.
    std::optional<double> currentVolume() const;
    // True when at least one element was written; the volume is clamped to 0...100.
    bool setVolume(double percent);
    bool setVolumeScalar(AudioVolume::DeviceID device, AudioVolume::Element element, float scalar);

  private:
    std::optional<AudioVolume::DeviceID> device() const;
    std::optional<float> read(AudioVolume::DeviceID device, AudioVolume::Element element) const;

    AudioVolume& audio_;
};

}  // namespace nuvek
