// Writes the seed documents of the fuzz targets: a handful of values shaped like the program's
// own preferences and the Info.plists it reads, each in both forms, as the codec writes them.
// Usage: SeedWriter FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlistCodec.h"

using namespace nuvek;
using Array = PlistValue::Array;
using Dictionary = PlistValue::Dictionary;
using Date = PlistValue::Date;

namespace {

// Each name becomes the start of two file names, so it must be unique, or a later seed overwrites
// an earlier one, and fit for use in a path.
std::vector<std::pair<std::string, PlistValue>> seeds() {
    const Date whole{std::chrono::seconds(1'700'000'000)};
    // The year 2001 begins 978,307,200 s after 1970 in UTC, and this is 978,307,199.25 s, so it
    // lies 0.75 s before that: a negative offset with a fraction.
    const Date beforeReference{std::chrono::microseconds(978'307'199'250'000)};
    Array nested;
    // Each pass moves the array so far into a new array as its single element. After 20 passes the
    // empty one sits inside 20 others, 21 arrays in all.
    for (int level = 0; level < 20; ++level) nested = Array{PlistValue(std::move(nested))};
    return {
        {"every-type",
         Dictionary{{"flag", true},
                    {"negative", std::int64_t{-42}},
                    {"large", std::int64_t{1} << 62},
                    {"ratio", 0.1},
                    {"text", std::string("云杉工坊 😀 <&> ]]>\t\n")},
                    {"bytes", PlistValue::Data{0, 1, 0x7F, 0x80, 0xFF}},
                    {"no-bytes", PlistValue::Data{}},
                    {"when", whole},
                    {"list", Array{std::string("a"), std::int64_t{2}, Array{}, Dictionary{}}}}},
        {"info",
         Dictionary{{"CFBundleIdentifier", std::string("com.example.writer")},
                    {"CFBundleName", std::string("Writer")},
                    {"CFBundleDisplayName", std::string("写作")},
                    {"CFBundleExecutable", std::string("Writer")},
                    {"LSUIElement", true},
                    {"CFBundleURLTypes",
                     Array{Dictionary{{"CFBundleURLSchemes", Array{std::string("writer")}}}}}}},
        {"preferences",
         Dictionary{{"launchAtLogin", false},
                    {"lastUpdateCheck", whole},
                    {"shortcuts", Array{Dictionary{{"keyCode", std::int64_t{49}},
                                                   {"modifiers", std::int64_t{1048840}},
                                                   {"target", std::string("bundle:com.example")}}}},
                    {"window", Dictionary{{"x", 12.5}, {"y", -3.0}, {"width", 640.0}}}}},
        // Only the binary form keeps a fraction of a second.
        {"fraction-before-2001", Dictionary{{"when", beforeReference}}},
        {"string-root", std::string("plain")},
        {"integer-root", std::int64_t{-1}},
        {"deep", std::move(nested)},
    };
}

}  // namespace

// Makes the folder when needed and writes each seed once per form. Files of the same names from an
// earlier run are replaced, and others in the folder stay.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    int written = 0;
    for (const auto& [name, value] : seeds()) {
        // The suffix keeps the two forms of a seed apart, as in info.xml.plist and
        // info.binary.plist.
        for (auto [format, suffix] : {std::pair{PlistFormat::xml, ".xml.plist"},
                                      std::pair{PlistFormat::binary, ".binary.plist"}}) {
            auto bytes = encodePropertyList(value, format);
            // A form the codec refuses is passed over without ending the run, so 7 seeds in 2
            // forms give at most 14 documents and the printed count may be lower.
            if (!bytes) continue;
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the next one is opened.
            std::ofstream(folder / (name + suffix), std::ios::binary) << *bytes;
            ++written;
        }
    }
    std::printf("%d seed documents in %s\n", written, folder.c_str());
    return 0;
}
