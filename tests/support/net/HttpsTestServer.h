#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/TemporaryFolder.h"

namespace nuvek::test {

// What the server answers at one path.
struct HttpsRoute {
    int status = 200;
    std::string body;
    std::string location;  // a Location header when not empty
    // Sends the headers and this many bytes of the body, then nothing more until the client
    // hangs up (or the server stops): a server that stalls mid-transfer.
    std::optional<std::size_t> stallAfter;
};

// A real HTTPS server on 127.0.0.1 at a free port, serving scripted routes on a thread of its
// own, one connection at a time, until it is destroyed. Its certificate is signed by a
// certificate authority made for this server alone and names `hostNames`, which clients map to
// 127.0.0.1: the TLS checks they make are the real ones. Unknown paths get a 404 page.
class HttpsTestServer {
  public:
    explicit HttpsTestServer(std::vector<std::string> hostNames);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    void route(const std::string& path, HttpsRoute route);

    int port() const { return port_; }
    // The authority that signed the server's certificate, in PEM.
    const std::filesystem::path& certificateAuthorityFile() const { return authorityFile_; }
    // "https://<host>:<port><path>"
    std::string url(std::string_view host, std::string_view path) const;
    // The paths requested so far, in order.
    std::vector<std::string> requestedPaths() const;

  private:
    struct Tls;
    void serve();
    void answer(int client);

    TemporaryFolder folder_;
    std::filesystem::path authorityFile_;
    std::unique_ptr<Tls> tls_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;

    mutable std::mutex mutex_;
    std::map<std::string, HttpsRoute> routes_;  // guarded by mutex_
    std::vector<std::string> requested_;        // guarded by mutex_
    std::thread thread_;
};

}  // namespace nuvek::test
