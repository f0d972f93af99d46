/*
 * Starts a defaults store on a domain file made of the fuzzer's bytes, adds one key, and opens the
 * file again with a second store. A separate parse of the same bytes decides what to expect: a
 * dictionary must load with its keys, and anything else must give a load error yet still leave the
 * domain writable.
 */
#include "FuzzSupport.h"
#include "platform/PlistCodec.h"
#include "platform/linux/PlistUserDefaults.h"

using namespace nuvek;
using fuzz::fail;

// A domain file of any content: what it holds reads the same after a write and a restart, and
// the domain can always be written (an unreadable file is copied aside first).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const auto folder = fuzz::folderHolding("Preferences", "domain.plist", bytes);
    const auto file = folder / "domain.plist";
    const std::string marker = "fuzz.marker";

    auto parsed = parsePropertyList(bytes);
    const auto* domain = parsed ? parsed->as<PlistValue::Dictionary>() : nullptr;
    PlistValue::Dictionary held;
    {
        // Lives only in this block, so it is destroyed before the folder is counted and the file
        // opened again; that stands in for the restart.
        PlistUserDefaults defaults(file);
        if (domain && defaults.loadError()) fail("a dictionary did not load");
        if (!domain && !defaults.loadError()) fail("what is no dictionary loaded");
        if (domain) {
            for (const auto& [key, value] : *domain) {
                auto read = defaults.object(key);
                if (!read) fail("a key of the file reads as absent");
                // The marker key is left out because set() below replaces its value, so a document
                // that already has it would otherwise seem to change.
                if (key != marker) held.emplace(key, std::move(*read));
            }
        }
        defaults.set(marker, true);
        if (auto error = defaults.lastWriteError()) fail("not written: " + error->description);
    }
    const auto entries = std::distance(std::filesystem::directory_iterator(folder),
                                       std::filesystem::directory_iterator());
    // A dictionary leaves domain.plist alone, 1 entry; anything else leaves the new domain.plist
    // and the copy, 2. Any further file left in the folder fails too.
    if (entries != (domain ? 1 : 2)) fail("an unreadable file was not copied aside, or more was");

    PlistUserDefaults reopened(file);
    if (auto error = reopened.loadError())
        fail("the written domain does not load: " + error->description);
    if (reopened.object(marker) != PlistValue(true)) fail("the value set was lost");
    for (const auto& [key, value] : held) {
        auto read = reopened.object(key);
        if (!read || !fuzz::same(*read, value)) fail("a value changed across a restart: " + key);
    }
    return 0;
}
