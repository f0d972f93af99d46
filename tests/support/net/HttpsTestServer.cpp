/*
 * Answers HTTPS requests from a script, using OpenSSL over blocking sockets. The constructor
 * prepares the certificate, TLS context, listener and stop pipe before it starts the thread, which
 * loops in serve and hands each connection to answer. Test threads and the server thread meet in
 * the route table and the request record, both under one mutex. One byte in the stop pipe ends the
 * loop, and the destructor joins the thread before it closes the descriptors the thread polls.
 */
#include "support/net/HttpsTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include "support/net/TestCertificates.h"

namespace nuvek::test {
namespace {

// Turns a failed set-up step into an exception naming it, so no test runs against a half-built
// server.
void requireServerStep(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("HTTPS test server: ") + what);
}

// Clients act on the number; the words only complete the status line, so a code not listed here,
// such as 503, still gets a well-formed one.
std::string reasonOf(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 307:
            return "Temporary Redirect";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

struct SslDeleter {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// False on the first failed write, including one that hits the send timeout; what went out before
// stays sent.
bool writeAll(SSL* ssl, std::string_view bytes) {
    while (!bytes.empty()) {
        const int written = SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size()));
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The request line's path, once the whole header has arrived.
std::optional<std::string> readRequestPath(SSL* ssl) {
    std::string header;
    char buffer[4096];
    while (header.find("\r\n\r\n") == std::string::npos && header.size() < 65536) {
        const int got = SSL_read(ssl, buffer, sizeof buffer);
        if (got <= 0) return std::nullopt;
        header.append(buffer, static_cast<std::size_t>(got));
    }
    const auto firstBlank = header.find(' ');
    // For "GET /a HTTP/1.1" the blanks are at 3 and 6, which gives the two characters "/a". With
    // no blank at all, npos + 1 wraps to 0 and the check below still rejects the header.
    const auto secondBlank = header.find(' ', firstBlank + 1);
    if (firstBlank == std::string::npos || secondBlank == std::string::npos) return std::nullopt;
    return header.substr(firstBlank + 1, secondBlank - firstBlank - 1);
}

}  // namespace

struct HttpsTestServer::Tls {
    TestCertificates certificates;
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context{nullptr, &SSL_CTX_free};
};

HttpsTestServer::HttpsTestServer(std::vector<std::string> hostNames) {
    // A client that hangs up mid-answer must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    tls_ = std::make_unique<Tls>();
    tls_->certificates = TestCertificates::make(hostNames);
    authorityFile_ = folder_.path() / "authority.pem";
    writeTextFile(authorityFile_, tls_->certificates.authorityPem());
    tls_->context.reset(SSL_CTX_new(TLS_server_method()));
    requireServerStep(tls_->context != nullptr, "context");
    requireServerStep(
        SSL_CTX_use_certificate(tls_->context.get(), tls_->certificates.server.get()) == 1,
        "certificate");
    requireServerStep(
        SSL_CTX_use_PrivateKey(tls_->context.get(), tls_->certificates.serverKey.get()) == 1,
        "key");

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    requireServerStep(listener_ >= 0, "socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one; getsockname below reads back which.
    address.sin_port = 0;
    requireServerStep(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0,
                      "bind");
    requireServerStep(::listen(listener_, 16) == 0, "listen");
    socklen_t length = sizeof address;
    requireServerStep(::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0,
                      "port");
    port_ = ntohs(address.sin_port);
    requireServerStep(::pipe2(stopPipe_, O_CLOEXEC) == 0, "pipe");
    // Comes last, because serve uses the context, the listener and the pipe without a lock.
    thread_ = std::thread([this] { serve(); });
}

HttpsTestServer::~HttpsTestServer() {
    const char stop = 's';
    // The byte is never read, so the pipe stays readable: it ends a stalled answer first and then
    // the loop in serve.
    [[maybe_unused]] const auto written = ::write(stopPipe_[1], &stop, 1);
    thread_.join();
    ::close(listener_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

void HttpsTestServer::route(const std::string& path, HttpsRoute route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
}

std::string HttpsTestServer::url(std::string_view host, std::string_view path) const {
    return "https://" + std::string(host) + ":" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> HttpsTestServer::requestedPaths() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

void HttpsTestServer::serve() {
    for (;;) {
        pollfd watched[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) continue;
        if (watched[1].revents != 0) return;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // A client that stops mid-handshake must not hold the server for ever.
        timeval limit{5, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        answer(client);
        ::close(client);
    }
}

void HttpsTestServer::answer(int client) {
    std::unique_ptr<SSL, SslDeleter> ssl(SSL_new(tls_->context.get()));
    if (!ssl) return;
    SSL_set_fd(ssl.get(), client);
    if (SSL_accept(ssl.get()) != 1) return;  // e.g. a client that refused our certificate
    const auto path = readRequestPath(ssl.get());
    if (!path) return;
    HttpsRoute route{404, "<html><body>404 Not Found</body></html>", {}, {}};
    {
        std::lock_guard lock(mutex_);
        // Recorded before anything is sent, so a client that has its answer finds its path in
        // requestedPaths. The route is copied, so a stalled answer neither holds the mutex nor
        // sees later changes to the table.
        requested_.push_back(*path);
        if (auto found = routes_.find(*path); found != routes_.end()) route = found->second;
    }
    // Content-Length gives the whole body even for a stalling route: with a body of 10 bytes and
    // stallAfter 4, the client is promised 10 and gets 4.
    std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + reasonOf(route.status) +
                       "\r\nContent-Length: " + std::to_string(route.body.size()) +
                       "\r\nConnection: close\r\n";
    if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
    head += "\r\n";
    if (!writeAll(ssl.get(), head)) return;
    if (route.stallAfter) {
        // Clamped to the body: stallAfter 50 on 10 bytes sends all 10 and still keeps the
        // connection open.
        const auto sent = std::min(*route.stallAfter, route.body.size());
        if (!writeAll(ssl.get(), std::string_view(route.body).substr(0, sent))) return;
        // Silent until the client gives up and hangs up, or the server stops.
        for (;;) {
            pollfd watched[2] = {{client, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            if (::poll(watched, 2, -1) < 0) continue;
            if (watched[1].revents != 0) return;
            char drain[256];
            if (::recv(client, drain, sizeof drain, 0) <= 0) return;
        }
    }
    // Reached only without stallAfter, as the loop above ends only by returning. The TLS close
    // notice goes out only after a complete body.
    if (writeAll(ssl.get(), route.body)) SSL_shutdown(ssl.get());
}

}  // namespace nuvek::test
