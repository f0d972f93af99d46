#pragma once

#include <cstdint>

namespace nuvek {

// The output volume of the system's default output device, as its volume elements hold it:
// element 0 the device's whole volume, elements 1 and 2 its first two channels, each a scalar
// 0...1. Every call asks afresh and reports a status code; 0 is success.
class AudioVolume {
  public:
    using DeviceID = std::uint32_t;
    using Element = std::uint32_t;
    using Status = std::int32_t;
    static constexpr Status ok = 0;

    virtual ~AudioVolume() = default;

    // The default output device; a device of 0 with success means there is none.
    virtual Status defaultOutputDevice(DeviceID& device) const = 0;
    virtual bool hasVolume(DeviceID device, Element element) const = 0;
    virtual Status isVolumeSettable(DeviceID device, Element element, bool& settable) const = 0;
    virtual Status volumeScalar(DeviceID device, Element element, float& scalar) const = 0;
    virtual Status setVolumeScalar(DeviceID device, Element element, float scalar) = 0;
    // The device's mute switch, which leaves the volume as it is.
    virtual Status isMuted(DeviceID device, bool& muted) const = 0;
    virtual Status setMuted(DeviceID device, bool muted) = 0;
};

}  // namespace nuvek
