/*
 * Turns a folder into an ApplicationBundle. Info.plist is parsed first, then the names of the
 * .lproj folders are matched against the user's languages, and InfoPlist.strings of the chosen one
 * fills the localised dictionary. Only a path that is not a folder makes the read fail; the later
 * steps fall back to empty dictionaries.
 */
#include "platform/posix/ApplicationBundleFileReader.h"

#include <system_error>

#include "platform/FileIO.h"
#include "platform/PlistCodec.h"
#include "platform/posix/BundleLocalization.h"
#include "platform/posix/StringsFile.h"

namespace nuvek {
namespace {

constexpr std::string_view localizationExtension = ".lproj";

// The names of the bundle's localisation folders, without their extension.
std::vector<std::string> localizations(const std::filesystem::path& resources) {
    std::vector<std::string> names;
    std::error_code error;
    // Without a Resources folder the iterator sets the error, the loop never starts and the list
    // stays empty.
    for (std::filesystem::directory_iterator it(resources, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The strict size test skips a folder named just ".lproj", which would give an empty name.
        if (name.size() > localizationExtension.size() && name.ends_with(localizationExtension)) {
            names.push_back(name.substr(0, name.size() - localizationExtension.size()));
        }
    }
    return names;
}

PlistValue::Dictionary localizedInfo(const ApplicationBundle& bundle,
                                     const std::vector<std::string>& languages) {
    const auto resources = bundle.url / "Contents" / "Resources";
    const auto chosen = chooseLocalization(localizations(resources), languages,
                                           bundle.string("CFBundleDevelopmentRegion").value_or(""));
    if (!chosen) return {};
    auto bytes = readWholeFile(resources / (*chosen + std::string(localizationExtension)) /
                               "InfoPlist.strings");
    if (!bytes) return {};
    return parseStringsFile(*bytes).value_or(PlistValue::Dictionary{});
}

}  // namespace

std::optional<ApplicationBundle> readApplicationBundle(const std::filesystem::path& url,
                                                       const std::vector<std::string>& languages) {
    std::error_code error;
    if (!std::filesystem::is_directory(url, error)) return std::nullopt;
    ApplicationBundle bundle;
    bundle.url = url;
    if (auto bytes = readWholeFile(url / "Contents" / "Info.plist")) {
        auto parsed = parsePropertyList(*bytes);
        const auto* dictionary = parsed ? parsed->as<PlistValue::Dictionary>() : nullptr;
        // Copied, because the pointer refers into parsed, which ends with this block.
        if (dictionary) bundle.info = *dictionary;
    }
    // Must follow the parsing above: the fallback choice asks the bundle for its development
    // region.
    bundle.localizedInfo = localizedInfo(bundle, languages);
    return bundle;
}

}  // namespace nuvek
