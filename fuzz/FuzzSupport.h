#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/PlistValue.h"

// What the fuzz targets share: a verdict that stops the run, a comparison of values, and a
// scratch folder for the readers that take files.
namespace nuvek::fuzz {

[[noreturn]] inline void fail(const std::string& why) {
    std::fprintf(stderr, "property broken: %s\n", why.c_str());
    std::abort();
}

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// As ==, except that a NaN equals a NaN: a stored NaN is still the value that was stored.
inline bool same(const PlistValue& a, const PlistValue& b) {
    if (a.storage.index() != b.storage.index()) return false;
    if (const auto* x = a.as<double>()) {
        const double y = *b.as<double>();
        return (std::isnan(*x) && std::isnan(y)) || *x == y;
    }
    if (const auto* x = a.as<PlistValue::Array>()) {
        const auto& y = *b.as<PlistValue::Array>();
        if (x->size() != y.size()) return false;
        for (std::size_t i = 0; i < x->size(); ++i) {
            if (!same((*x)[i], y[i])) return false;
        }
        return true;
    }
    if (const auto* x = a.as<PlistValue::Dictionary>()) {
        const auto& y = *b.as<PlistValue::Dictionary>();
        if (x->size() != y.size()) return false;
        for (auto i = x->begin(), j = y.begin(); i != x->end(); ++i, ++j) {
            if (i->first != j->first || !same(i->second, j->second)) return false;
        }
        return true;
    }
    return a == b;
}

// A fresh folder below the temporary folder for the life of the fuzzing process.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nuvek-fuzz-XXXXXX");
        if (!mkdtemp(pattern.data())) fail("no scratch folder");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// `bytes` as the one file `file` of a fresh folder `name`, in a scratch folder that lasts as long
// as the fuzzing process.
inline std::filesystem::path folderHolding(const std::string& name,
                                           const std::filesystem::path& file,
                                           std::string_view bytes) {
    static ScratchFolder scratch;
    const auto inside = scratch.path() / name;
    std::filesystem::remove_all(inside);
    std::filesystem::create_directories((inside / file).parent_path());
    std::ofstream out(inside / file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) fail("cannot write the input");
    return inside;
}

}  // namespace nuvek::fuzz
