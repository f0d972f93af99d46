#include "platform/posix/ApplicationBundleFileReader.h"

#include <system_error>

#include "platform/FileIO.h"
#include "platform/PlistCodec.h"

namespace nuvek {

std::optional<ApplicationBundle> readApplicationBundle(const std::filesystem::path& url) {
    std::error_code error;
    if (!std::filesystem::is_directory(url, error)) return std::nullopt;
    ApplicationBundle bundle;
    bundle.url = url;
    auto bytes = readWholeFile(url / "Contents" / "Info.plist");
    if (!bytes) return bundle;
    auto parsed = parsePropertyList(*bytes);
    if (!parsed) return bundle;
    if (const auto* dictionary = parsed->as<PlistValue::Dictionary>()) bundle.info = *dictionary;
    return bundle;
}

}  // namespace nuvek
