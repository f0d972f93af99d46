/*
 * Parses the fuzzer's bytes and, when they give a value, sends it through the encoder and the
 * parser again, once as XML and once as binary. It aborts when a value comes back different or
 * when an error has no description.
 */
#include "FuzzSupport.h"
#include "platform/PlistCodec.h"

using namespace nuvek;
using fuzz::fail;

namespace {

// Whatever reads must write in a form that reads back the same, or be refused with a reason.
void expectRoundTrip(const PlistValue& value, PlistFormat format) {
    const char* form = format == PlistFormat::xml ? "XML" : "binary";
    auto written = encodePropertyList(value, format);
    // A refusal with a description ends the check of this form only, so the caller still goes on
    // to the other one.
    if (!written) {
        if (written.error().description.empty())
            fail(std::string(form) + ": refused without a reason");
        return;
    }
    auto reread = parsePropertyList(*written);
    if (!reread) {
        fail(std::string(form) + ": what was written does not read: " + reread.error().description);
    }
    if (!fuzz::same(*reread, value))
        fail(std::string(form) + ": what was written reads back different");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = parsePropertyList(fuzz::bytesOf(data, size));
    if (!value) {
        if (value.error().description.empty()) fail("refused without a reason");
        return 0;
    }
    expectRoundTrip(*value, PlistFormat::xml);
    expectRoundTrip(*value, PlistFormat::binary);
    return 0;
}
