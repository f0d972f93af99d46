/*
 * Runs the curl client against an HTTPS server on this machine. A test registers routes, builds a
 * request that maps the test host names to the loopback address and trusts the server's own
 * authority, then blocks until the completion arrives. What the client asked for is read back from
 * the server, so a refusal can be told from a request that was sent and failed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "platform/linux/CurlHttpClient.h"
#include "support/TemporaryFolder.h"
#include "support/net/Awaited.h"
#include "support/net/HttpsTestServer.h"

namespace nuvek {
namespace {

using test::Awaited;
using test::HttpsRoute;
using test::HttpsTestServer;

constexpr const char* kHost = "updates.nuvek.test";
constexpr const char* kOtherHost = "mirror.nuvek.test";  // mapped here, but not in the certificate

class HttpClientTest : public testing::Test {
  protected:
    // The common starting point: tests change single fields of the result and leave the rest.
    HttpRequest request(const std::string& path) const {
        HttpRequest made;
        made.url = server.url(kHost, path);
        made.options.certificateAuthorityFile = server.certificateAuthorityFile();
        // The second host is mapped as well so that it reaches the server and fails at the
        // certificate, not at finding an address.
        made.options.hostAddresses = {{kHost, "127.0.0.1"}, {kOtherHost, "127.0.0.1"}};
        made.options.connectTimeoutSeconds = 5;
        made.options.idleTimeoutSeconds = 10;
        return made;
    }
    // Turns the asynchronous call into a blocking one. There are two layers of failure: no
    // completion within the wait, and a completion that carries an error. The first becomes an
    // Error too, so tests check one result.
    Expected<HttpResponse> fetch(HttpRequest made) {
        Awaited<HttpResponse> result;
        client.fetchData(std::move(made), result.completion());
        auto got = result.wait();
        if (!got) return Error{"no completion"};
        return std::move(*got);
    }

    // Declared before the client, so it is destroyed after it, and the client never outlives its
    // server within a test.
    HttpsTestServer server{{kHost}};
    CurlHttpClient client;
};

TEST_F(HttpClientTest, FetchesBodyAndStatusOverVerifiedTls) {
    // The third field of a route is the redirect target; the fourth is set only by the stall
    // tests.
    server.route("/mac/a.json", {200, R"({"a":1})", {}, {}});
    auto response = fetch(request("/mac/a.json"));
    ASSERT_TRUE(response) << response.error().description;
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->body, R"({"a":1})");

    // An error page is a response like any other; its status says what it is.
    auto missing = fetch(request("/nothing"));
    // The path has no route. A transfer that ends in an HTTP error still counts as a success of
    // the client, and the caller has to look at the status.
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(describeHttpStatus(missing->status), "服务器返回了错误（HTTP 404）。");
}

TEST_F(HttpClientTest, FollowsCheckedRedirectsKeepingOnlyTheLastBody) {
    // One relative and one absolute target, so both forms go through the check below.
    server.route("/first", {302, "moved", "/second", {}});
    server.route("/second", {301, "moved again", server.url(kHost, "/final"), {}});
    server.route("/final", {200, "here", {}, {}});
    std::vector<std::string> asked;
    auto made = request("/first");
    // Called with each target before it is followed; returning ok lets the client go on. The list
    // is read only after fetch has returned.
    made.checkRedirect = [&](const std::string& target) {
        asked.push_back(target);
        return Status::ok();
    };
    auto response = fetch(made);
    ASSERT_TRUE(response) << response.error().description;
    // The bodies "moved" and "moved again" must not be put in front of the final one.
    EXPECT_EQ(response->body, "here");
    EXPECT_EQ(response->finalUrl, server.url(kHost, "/final"));
    // Relative targets reach the check already resolved.
    EXPECT_EQ(asked, (std::vector<std::string>{server.url(kHost, "/second"),
                                               server.url(kHost, "/final")}));
}

TEST_F(HttpClientTest, RefusesWhatIsNotHttpsOrNotAllowed) {
    server.route("/to-plain", {302, "", "http://" + std::string(kHost) + "/final", {}});
    server.route("/to-other", {302, "", server.url(kHost, "/elsewhere"), {}});
    // Redirects to itself, so only the limit on redirects ends it.
    server.route("/loop", {302, "", "/loop", {}});

    struct Case {
        const char* name;
        std::string url;
        // Null means that no check is installed. The plain redirect is refused even then, so the
        // HTTPS rule does not depend on the caller.
        std::function<Status(const std::string&)> check;
        std::string error;
    };
    // The refused redirect leads to an HTTPS address on the same host, so nothing but the check
    // can stop it, and its error text comes back unchanged.
    const Case cases[] = {
        {"plain address", "http://" + std::string(kHost) + "/final", nullptr,
         "只接受 HTTPS 地址，已拒绝这个请求。"},
        {"redirect to plain", server.url(kHost, "/to-plain"), nullptr,
         "只接受 HTTPS 地址，已拒绝这个请求。"},
        {"refused redirect", server.url(kHost, "/to-other"),
         [](const std::string&) { return Status(Error{"不许去那里。"}); }, "不许去那里。"},
        {"redirect loop", server.url(kHost, "/loop"), nullptr,
         "服务器重定向次数过多，请求已停止。"},
        {"host the certificate does not name", server.url(kOtherHost, "/final"), nullptr,
         "无法验证服务器的证书，安全连接没有建立。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = request("/");
        made.url = c.url;
        made.checkRedirect = c.check;
        // A small limit keeps the loop short; the other cases need one redirect at most.
        made.options.maximumRedirects = 3;
        auto response = fetch(made);
        ASSERT_FALSE(response);
        EXPECT_EQ(response.error().description, c.error);
    }
    // Nothing refused was ever asked for.
    for (const auto& path : server.requestedPaths()) {
        EXPECT_NE(path, "/final");
        EXPECT_NE(path, "/elsewhere");
    }
}

TEST_F(HttpClientTest, UnknownAuthorityFailsTheHandshake) {
    // This second server has the same host name but an authority of its own. Trusting that
    // authority while talking to the fixture's server leaves the issuer as the one thing that does
    // not fit.
    HttpsTestServer stranger({kHost});
    auto made = request("/");
    made.options.certificateAuthorityFile = stranger.certificateAuthorityFile();
    auto response = fetch(made);
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().description, "无法验证服务器的证书，安全连接没有建立。");
}

TEST_F(HttpClientTest, StalledTransferTimesOut) {
    server.route("/stall", {200, std::string(1000, 'x'), {}, 10});
    auto made = request("/stall");
    // Well below the stall of 10 set on the route, so the client gives up before the server goes
    // on.
    made.options.idleTimeoutSeconds = 1;
    auto response = fetch(made);
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().description, "网络请求超时：服务器长时间没有响应。");
}

TEST_F(HttpClientTest, DownloadsIntoAFileRemovedAfterTheCompletion) {
    test::TemporaryFolder folder;
    const std::string package(300000, 'p');
    server.route("/mac/old.zip", {302, "redirect page", "/mac/new.zip", {}});
    server.route("/mac/new.zip", {200, package, {}, {}});

    Awaited<HttpDownload> result;
    std::string received;
    // The file has to be read in here, since it is gone once the completion has returned. Passing
    // the result on comes last, so the text is filled in before wait() lets the test continue.
    client.download(request("/mac/old.zip"), folder.path(), [&](Expected<HttpDownload> got) {
        if (got) received = test::readTextFile(got->file);
        result.completion()(std::move(got));
    });
    auto got = result.wait();
    ASSERT_TRUE(got && *got) << (got ? got->error().description : "no completion");
    // An exact match also shows that the page of the redirect was not written into the file.
    EXPECT_EQ(received, package);
    EXPECT_EQ(got->value().status, 200);
    EXPECT_EQ(got->value().file.parent_path(), folder.path());

    Awaited<HttpDownload> nowhere;
    // The folder does not exist, so the failure is in creating the file, not in the transfer. This
    // request must stay ahead of the last check, which relies on it.
    client.download(request("/mac/new.zip"), folder.path() / "missing", nowhere.completion());
    auto failed = nowhere.wait();
    ASSERT_TRUE(failed);
    ASSERT_FALSE(*failed);
    EXPECT_NE(failed->error().description.find("无法建立下载文件"), std::string::npos);
    // The worker removes the file once the completion has returned, which the waiting test
    // cannot see; the next request on the same worker starts only after that.
    EXPECT_FALSE(std::filesystem::exists(got->value().file));
}

// Uses no fixture, because the client has to be destroyed in the middle of the test while the
// server lives on.
TEST(HttpClientLifetimeTest, DestructionAbandonsTheTransferUnderWay) {
    HttpsTestServer server({kHost});
    server.route("/stall", {200, std::string(1000, 'x'), {}, 1});
    // Atomic because the completion may run on another thread. Declared outside the block, it is
    // still there while the client shuts down.
    std::atomic<bool> completed{false};
    {
        CurlHttpClient client;
        HttpRequest made;
        made.url = server.url(kHost, "/stall");
        made.options.certificateAuthorityFile = server.certificateAuthorityFile();
        made.options.hostAddresses = {{kHost, "127.0.0.1"}};
        client.fetchData(made, [&](Expected<HttpResponse>) { completed = true; });
        // Wait until the request is on the wire, so destruction meets it mid-transfer.
        while (server.requestedPaths().empty()) std::this_thread::yield();
    }
    // An abandoned transfer gets no completion at all, not even one with an error.
    EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace nuvek
