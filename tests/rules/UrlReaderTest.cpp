/*
 * Checks the URL reader: absolute URLs are split into their parts, malformed text is refused, and
 * non-ASCII bytes are percent-encoded. The small encoding and lowercasing helpers are tested
 * beside it.
 */
#include "rules/UrlReader.h"

#include <gtest/gtest.h>

namespace nuvek {
namespace {

struct UrlCase {
    const char* text;
    const char* scheme;
    const char* host;
    const char* port;
    const char* path;
    const char* query;
    const char* fragment;
};

TEST(UrlReaderTest, TakesAbsoluteUrlsApartKeepingSchemeAndHostAsWritten) {
    // Delimiters are not part of the values, but an IPv6 host keeps its brackets. User name and
    // password do not show up in the host.
    const UrlCase cases[] = {
        {"https://nuvek.cn/mac/a.zip", "https", "nuvek.cn", "", "/mac/a.zip", "", ""},
        {"HTTPS://WWW.Nuvek.cn:8443/mac/?x=1#top", "HTTPS", "WWW.Nuvek.cn", "8443", "/mac/", "x=1",
         "top"},
        {"https://user:pw@host/p", "https", "host", "", "/p", "", ""},
        {"https://[::1]:443/p", "https", "[::1]", "443", "/p", "", ""},
        {"https://host", "https", "host", "", "", "", ""},
        {"file:///tmp/a", "file", "", "", "/tmp/a", "", ""},
        {"mailto:a@b.c", "mailto", "", "", "a@b.c", "", ""},
        {"https://host?q=/x", "https", "host", "", "", "q=/x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = readUrl(c.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->scheme, c.scheme);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->path, c.path);
        EXPECT_EQ(url->query, c.query);
        EXPECT_EQ(url->fragment, c.fragment);
    }
}

TEST(UrlReaderTest, RefusesWhatAUrlCannotHold) {
    // Covers a missing scheme, one starting with a digit, incomplete or non-hex escapes, a
    // non-numeric port, an unclosed bracket, and raw spaces, tabs, quotes and angle brackets.
    for (const char* text :
         {"", "nuvek.cn/mac", "://x", "1https://x", "https://a b", "https://x/%zz", "https://x/%4",
          "https://x:80a/", "https://[::1/", "https://x/\"", "https://x/<a>", "https://x/\t"}) {
        EXPECT_FALSE(readUrl(text)) << text;
    }
}

TEST(UrlReaderTest, EncodesNonAsciiBytesAndComponents) {
    // 云 is the three UTF-8 bytes E4 BA 91, each written as one escape. In a component a space
    // becomes %20 and a plus %2B, so neither can be mistaken for the other.
    EXPECT_EQ(readUrl("https://x/云")->text, "https://x/%E4%BA%91");
    EXPECT_EQ(percentEncodedComponent("a&b+c#d e~-._云"), "a%26b%2Bc%23d%20e~-._%E4%BA%91");
    EXPECT_EQ(asciiLowercased("HTTPS云"), "https云");
}

}  // namespace
}  // namespace nuvek
