/*
 * Scripts replies by address and checks that the simulated client follows redirects, applies the
 * request's own check, refuses plain HTTP and passes on errors. Results arrive through callbacks
 * that have run by the time the call returns, so each is checked at once.
 */
#include <gtest/gtest.h>

#include "platform/sim/SimHttpClient.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

// The scripted network keeps the real client's rules, so code tested against it meets no
// surprise on the wire.
TEST(SimHttpClientTest, KeepsTheRealClientsRules) {
    SimHttpClient client;
    client.reply("https://a.test/start", {302, "", "https://a.test/final", {}});
    client.reply("https://a.test/final", {200, "body", "", {}});
    client.reply("https://a.test/plain", {302, "", "http://a.test/final", {}});
    client.reply("https://a.test/slow", {0, "", "", Error{"网络请求超时：服务器长时间没有响应。"}});

    std::optional<Expected<HttpResponse>> got;
    const auto keep = [&](Expected<HttpResponse> r) { got = std::move(r); };
    client.fetchData({"https://a.test/start", {}, nullptr}, keep);
    ASSERT_TRUE(got && *got);
    EXPECT_EQ(got->value().body, "body");
    EXPECT_EQ(got->value().finalUrl, "https://a.test/final");

    // The same address succeeded above; here the request's check refuses, and its error becomes
    // the result.
    client.fetchData(
        {"https://a.test/start", {}, [](const std::string&) { return Status(Error{"拒绝"}); }},
        keep);
    EXPECT_EQ(got->error().description, "拒绝");
    // The first address is HTTPS, so it is the redirect to plain HTTP that is refused.
    client.fetchData({"https://a.test/plain", {}, nullptr}, keep);
    EXPECT_EQ(got->error().description, "只接受 HTTPS 地址，已拒绝这个请求。");
    client.fetchData({"https://a.test/slow", {}, nullptr}, keep);
    EXPECT_EQ(got->error().description, "网络请求超时：服务器长时间没有响应。");

    test::TemporaryFolder folder;
    std::string received;
    // The file is read inside the callback because it is gone from the folder once download
    // returns.
    client.download({"https://a.test/start", {}, nullptr}, folder.path(),
                    [&](Expected<HttpDownload> d) { received = test::readTextFile(d->file); });
    EXPECT_EQ(received, "body");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace nuvek
