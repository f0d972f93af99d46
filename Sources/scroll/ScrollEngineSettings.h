#pragma once

namespace nuvek {

// The smooth-scrolling and hot-corner settings.
struct ScrollEngineSettings {
    bool enabled = false;

    // The settings before any stored ones are read.
    static ScrollEngineSettings defaults() { return {}; }

    bool operator==(const ScrollEngineSettings&) const = default;
};

}  // namespace nuvek
