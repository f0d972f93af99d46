/*
 * Simulates one output device whose volume elements, mute switch and failure statuses a test sets
 * up beforehand. The overridden calls first check that the device id, and the element where there
 * is one, match that setup, then return the configured status. Test setters and device calls share
 * one mutex, so both may come from different threads. Setting a status does not alter the stored
 * scalar or mute state.
 */
#pragma once

#include <array>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/AudioVolume.h"

namespace nuvek {

// An output device in memory: each of the three volume elements present or not, settable or
// not, with its scalar and a failure status for each step; every write asked for is logged;
// a mute switch with its own failure status.
class SimAudioVolume final : public AudioVolume {
  public:
    struct ElementState {
        bool present = false;
        bool settable = true;
        float scalar = 0.5f;
        Status settableStatus = ok;
        Status readStatus = ok;
        Status writeStatus = ok;
    };
    struct Write {
        Element element;
        float scalar;
        // Lets a test compare the log with a list of expected writes; the scalars must match
        // exactly.
        bool operator==(const Write&) const = default;
    };

    // A device whose main element holds the whole volume.
    SimAudioVolume() { elements_[0].present = true; }

    // Only the id and its status change: the elements, the mute state and the write log carry over
    // to the new id.
    void setDevice(DeviceID device, Status status = ok) {
        std::lock_guard lock(mutex_);
        device_ = device;
        deviceStatus_ = status;
    }
    void setElement(Element element, ElementState state) {
        std::lock_guard lock(mutex_);
        // at() throws std::out_of_range for an element above 2, while the device calls answer
        // unknownProperty for it.
        elements_.at(element) = state;
    }
    ElementState element(Element element) const {
        std::lock_guard lock(mutex_);
        return elements_.at(element);
    }
    std::vector<Write> writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }

    Status defaultOutputDevice(DeviceID& device) const override {
        std::lock_guard lock(mutex_);
        // The id is filled in even when the returned status is a failure.
        device = device_;
        return deviceStatus_;
    }
    bool hasVolume(DeviceID device, Element element) const override {
        std::lock_guard lock(mutex_);
        return device == device_ && element < elements_.size() && elements_[element].present;
    }
    Status isVolumeSettable(DeviceID device, Element element, bool& settable) const override {
        std::lock_guard lock(mutex_);
        if (!known(device, element)) return unknownProperty;
        settable = elements_[element].settable;
        return elements_[element].settableStatus;
    }
    Status volumeScalar(DeviceID device, Element element, float& scalar) const override {
        std::lock_guard lock(mutex_);
        if (!known(device, element)) return unknownProperty;
        // On a failed read the caller's scalar stays untouched.
        if (elements_[element].readStatus != ok) return elements_[element].readStatus;
        scalar = elements_[element].scalar;
        return ok;
    }
    Status setVolumeScalar(DeviceID device, Element element, float scalar) override {
        std::lock_guard lock(mutex_);
        if (!known(device, element)) return unknownProperty;
        // Logged before the failure status is looked at, so a refused write still shows up in
        // writes(); one to an unknown device or absent element does not.
        writes_.push_back({element, scalar});
        if (elements_[element].writeStatus != ok) return elements_[element].writeStatus;
        elements_[element].scalar = scalar;
        return ok;
    }

    void setMuteStatus(Status status) {
        std::lock_guard lock(mutex_);
        muteStatus_ = status;
    }
    Status isMuted(DeviceID device, bool& muted) const override {
        std::lock_guard lock(mutex_);
        if (device != device_ || device == 0) return unknownProperty;
        // The output is written even when the status returned is a failure, unlike in
        // volumeScalar().
        muted = muted_;
        return muteStatus_;
    }
    Status setMuted(DeviceID device, bool muted) override {
        std::lock_guard lock(mutex_);
        if (device != device_ || device == 0) return unknownProperty;
        if (muteStatus_ != ok) return muteStatus_;
        muted_ = muted;
        return ok;
    }

    // Core Audio's "unknown property" code ('who?').
    static constexpr Status unknownProperty = 0x77686F3F;

  private:
    // Expects the caller to hold mutex_, which is not recursive, so locking it here would
    // deadlock. Device 0 is never known, even when it is the current id.
    bool known(DeviceID device, Element element) const {
        return device == device_ && device != 0 && element < elements_.size() &&
               elements_[element].present;
    }

    mutable std::mutex mutex_;  // guards everything below
    DeviceID device_ = 1;
    Status deviceStatus_ = ok;
    std::array<ElementState, 3> elements_{};
    std::vector<Write> writes_;
    bool muted_ = false;
    Status muteStatus_ = ok;
};

}  // namespace nuvek
