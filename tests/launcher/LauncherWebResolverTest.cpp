/*
 * Pins down how the text typed in the launcher becomes a web item. A query that reads as an
 * address gives an item that opens it, a blank query or a finished calculation gives none, and the
 * other queries here give a search. Most cases go through destination and compare the resulting
 * item. The last test calls directURL and searchURL themselves, where a missing result from
 * directURL means that the text is not an address.
 */
#include "launcher/LauncherWebResolver.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/MakerSite.h"

namespace nuvek {
namespace {

using LauncherWebResolver::destination;
using LauncherWebResolver::directURL;
using LauncherWebResolver::searchURL;

// The argument goes in as it stands, so a case must spell out its percent-encoding by hand. The
// expected text thus doesn't depend on the encoder under test: "1%2B" gives a link ending in
// "/s?wd=1%2B".
std::string search(const std::string& encodedQuery) {
    return "https://" + std::string(kWebSearchHost) + "/s?wd=" + encodedQuery;
}

// The title decides how url is read: a complete address for the opening title, or just the encoded
// query for the search title, which the loop then wraps with search().
struct Destination {
    const char* query;
    const char* title;  // "打开网址", "浏览器搜索"
    const char* url;    // for a search: the encoded query value
};

TEST(LauncherWebResolverTest, AddressesOpenAndEverythingElseIsSearched) {
    // Pairs of near misses mark the limits of a bare domain. "a.bc" opens, but "example.c" has a
    // last label of one letter and "a.1b" has a digit in it, so both are searched. Quotes, spaces
    // or an "@" also turn a would-be address into a search.
    const Destination cases[] = {
        // Typed with http or https: unchanged.
        {"https://example.com/a?b=c#d", "打开网址", "https://example.com/a?b=c#d"},
        {"http://localhost:8080/", "打开网址", "http://localhost:8080/"},
        {"  https://example.com  ", "打开网址", "https://example.com"},
        {"https://例子.cn/路径", "打开网址", "https://%E4%BE%8B%E5%AD%90.cn/%E8%B7%AF%E5%BE%84"},
        // Bare domains gain https.
        {"example.com", "打开网址", "https://example.com"},
        {"sub.example-site.org/path?q=1", "打开网址", "https://sub.example-site.org/path?q=1"},
        {"a.bc", "打开网址", "https://a.bc"},
        {"example.com:8443/x", "打开网址", "https://example.com:8443/x"},
        {"github.com/some/repo#readme", "打开网址", "https://github.com/some/repo#readme"},
        // Not an address: searched.
        {"localhost", "浏览器搜索", "localhost"},
        {"192.168.1.1", "浏览器搜索", "192.168.1.1"},
        {"hello world", "浏览器搜索", "hello%20world"},
        {"example.com is down", "浏览器搜索", "example.com%20is%20down"},
        {"example.c", "浏览器搜索", "example.c"},
        {".com", "浏览器搜索", ".com"},
        {"a.1b", "浏览器搜索", "a.1b"},
        {"user@example.com", "浏览器搜索", "user%40example.com"},
        {"例子.中国", "浏览器搜索", "%E4%BE%8B%E5%AD%90.%E4%B8%AD%E5%9B%BD"},
        {"example.com/\"quoted\"", "浏览器搜索", "example.com%2F%22quoted%22"},
        // Other schemes are never opened, nor a scheme without a host.
        {"ftp://example.com", "浏览器搜索", "ftp%3A%2F%2Fexample.com"},
        {"javascript:alert(1)", "浏览器搜索", "javascript%3Aalert%281%29"},
        {"file:///etc/passwd", "浏览器搜索", "file%3A%2F%2F%2Fetc%2Fpasswd"},
        {"https:example", "浏览器搜索", "https%3Aexample"},
        {"HTTPS://example.com", "浏览器搜索", "HTTPS%3A%2F%2Fexample.com"},
        // Query characters arrive as typed.
        {"c++ & c# 100%", "浏览器搜索", "c%2B%2B%20%26%20c%23%20100%25"},
        {"天气 北京", "浏览器搜索", "%E5%A4%A9%E6%B0%94%20%E5%8C%97%E4%BA%AC"},
        {"1+", "浏览器搜索", "1%2B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto item = destination(c.query);
        // Stops the test on a missing item, because the lines below dereference it.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->kind, LauncherUtilityKind::web);
        EXPECT_EQ(item->title, c.title);
        // The form follows the title actually returned. A wrong title has already been reported by
        // the line above, and the URL is then compared in the form that belongs to that title.
        const std::string expected = item->title == "打开网址" ? c.url : search(c.url);
        EXPECT_EQ(item->url, expected);
    }
}

TEST(LauncherWebResolverTest, TheTwoItemsCarryTheTrimmedQuery) {
    EXPECT_EQ(destination("  example.com "), (LauncherUtilityItem{.id = "web-example.com",
                                                                  .kind = LauncherUtilityKind::web,
                                                                  .title = "打开网址",
                                                                  .subtitle = "https://example.com",
                                                                  .actionTitle = "Return 打开",
                                                                  .value = "example.com",
                                                                  .url = "https://example.com"}));
    // The tab and newline at the ends go, while the space inside stays. It is kept raw in the id,
    // subtitle and value, and becomes %20 in the URL alone.
    EXPECT_EQ(destination("\tnuvek 快捷键\n"),
              (LauncherUtilityItem{.id = "web-search-nuvek 快捷键",
                                   .kind = LauncherUtilityKind::web,
                                   .title = "浏览器搜索",
                                   .subtitle = "nuvek 快捷键",
                                   .actionTitle = "Return 搜索",
                                   .value = "nuvek 快捷键",
                                   .url = search("nuvek%20%E5%BF%AB%E6%8D%B7%E9%94%AE")}));
}

TEST(LauncherWebResolverTest, CalculationsAndBlankQueriesHaveNoWebItem) {
    // A lone number counts as a calculation, even with spaces around it, and so does an expression
    // in full-width signs. None of these may offer a web item beside the calculator's answer.
    for (const char* query : {"1.5", "1+2", " 42 ", "（1＋2）×3", "", "   ", "\n\t"}) {
        EXPECT_FALSE(destination(query)) << query;
    }
    // Input the calculator refuses still goes to the web.
    EXPECT_TRUE(destination("1/0"));
    // Two dots make this no number, and the digit at the end makes it no bare domain either.
    EXPECT_TRUE(destination("1.2.3"));
}

TEST(LauncherWebResolverTest, TheBareDomainShapeIsScannedInOnePass) {
    // A long run of domain characters without a top-level name, and one with it at the end.
    const std::string noTopLevel = std::string(200'000, 'a') + "." + std::string(200'000, '1');
    // The text has 400,001 characters and its last label is all digits, so it is refused after a
    // long run of valid characters. A pattern that backtracks or recurses would show here as a
    // very slow test or an exhausted stack.
    EXPECT_FALSE(directURL(noTopLevel));
    std::string dotted;
    for (int i = 0; i < 100'000; ++i) dotted += "a.";
    EXPECT_FALSE(directURL(dotted));
    // The same 200,000 characters that were refused for ending in a dot become an address once
    // "cn" follows, so the decision hangs on the very end of the text.
    EXPECT_EQ(directURL(dotted + "cn"), "https://" + dotted + "cn");
    EXPECT_EQ(searchURL(std::string(3, '#')), search("%23%23%23"));
}

}  // namespace
}  // namespace nuvek
