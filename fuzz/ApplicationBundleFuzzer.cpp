/*
 * Puts the fuzzer's bytes on disk as the Info.plist of a bundle, reads that bundle back, and
 * aborts when its information differs from what the plist parser makes of the same bytes in
 * memory.
 */
#include "FuzzSupport.h"
#include "platform/PlistCodec.h"
#include "platform/posix/ApplicationBundleFileReader.h"

using namespace nuvek;
using fuzz::fail;

// Any Info.plist: the bundle is still there, with the whole dictionary or with none of it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const auto url = fuzz::folderHolding("Fuzz.app", "Contents/Info.plist", bytes);

    const auto bundle = readApplicationBundle(url);
    if (!bundle || bundle->url != url) fail("the bundle was not read");
    auto parsed = parsePropertyList(bytes);
    // Null both when the bytes do not parse and when the root is something else, such as an array;
    // either way the bundle must then hold an empty dictionary.
    const auto* info = parsed ? parsed->as<PlistValue::Dictionary>() : nullptr;
    if (!fuzz::same(PlistValue(bundle->info),
                    PlistValue(info ? *info : PlistValue::Dictionary{}))) {
        fail("the information read is not the document's dictionary");
    }
    if (auto identifier = bundle->bundleIdentifier(); identifier && identifier->empty()) {
        fail("an empty identifier");
    }
    return 0;
}
