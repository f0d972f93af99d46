/*
 * Reads and writes the default output device's volume, converting between percent and the device's
 * 0 to 1 scalar. Both directions look up the device first, then try element 0, and turn to
 * channels 1 and 2 if that fails. Failures come back as an empty optional or false.
 */
#include "scroll/SystemVolumeController.h"

#include <cmath>

namespace nuvek {

std::optional<AudioVolume::DeviceID> SystemVolumeController::device() const {
    AudioVolume::DeviceID id = 0;
    // An id of 0 counts as no device even when the call reports success.
    if (audio_.defaultOutputDevice(id) != AudioVolume::ok || id == 0) return std::nullopt;
    return id;
}

std::optional<float> SystemVolumeController::read(AudioVolume::DeviceID device,
                                                  AudioVolume::Element element) const {
    if (!audio_.hasVolume(device, element)) return std::nullopt;
    float scalar = 0;
    if (audio_.volumeScalar(device, element, scalar) != AudioVolume::ok) return std::nullopt;
    return scalar;
}

std::optional<double> SystemVolumeController::currentVolume() const {
    const auto id = device();
    if (!id) return std::nullopt;
    if (const auto whole = read(*id, 0)) return static_cast<double>(*whole) * 100;
    double sum = 0;
    int count = 0;
    for (AudioVolume::Element channel : {1u, 2u}) {
        if (const auto value = read(*id, channel)) {
            sum += *value;
            ++count;
        }
    }
    if (count == 0) return std::nullopt;
    // The mean covers the channels that could be read: 0.4 and 0.6 give 50, and a single readable
    // 0.4 gives 40.
    return sum / count * 100;
}

bool SystemVolumeController::setVolume(double percent) {
    const auto id = device();
    if (!id) return false;
    // Not a number has no place on the scale: it counts as silence rather than reaching the
    // device.
    double scalar = percent / 100;
    // Every comparison with NaN is false, so it needs its own test to end up as 0.
    if (scalar <= 0 || std::isnan(scalar)) scalar = 0;
    if (scalar > 1) scalar = 1;
    const auto value = static_cast<float>(scalar);
    if (setVolumeScalar(*id, 0, value)) return true;
    // Both channels are always attempted.
    const bool first = setVolumeScalar(*id, 1, value);
    const bool second = setVolumeScalar(*id, 2, value);
    // Joined after both calls have run; putting them straight into the || would skip channel 2
    // once channel 1 succeeded.
    return first || second;
}

bool SystemVolumeController::setVolumeScalar(AudioVolume::DeviceID device,
                                             AudioVolume::Element element, float scalar) {
    if (!audio_.hasVolume(device, element)) return false;
    bool settable = false;
    // The settable flag is trusted only when the query itself succeeded.
    if (audio_.isVolumeSettable(device, element, settable) != AudioVolume::ok || !settable) {
        return false;
    }
    return audio_.setVolumeScalar(device, element, scalar) == AudioVolume::ok;
}

}  // namespace nuvek
