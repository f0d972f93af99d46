/*
 * Turns one HTTPS request into a chain of single libcurl transfers, one for the first address and
 * one for each redirect followed. For each address the loop parses it, checks the scheme, restarts
 * the sink and runs a transfer on a new easy handle. One Callbacks object serves the whole chain
 * and is reset per hop; libcurl passes it to the write and progress functions, which run inside
 * curl_easy_perform. The total deadline is fixed before the first hop, so redirects spend the same
 * budget, while the connect and idle limits start anew with each hop.
 */
#include "platform/linux/CurlTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/linux/CurlUrl.h"

namespace nuvek {
namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// libcurl needs its global setup before other use; call_once makes threads that start their first
// transfers together wait until it is done.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Endpoint {
    std::string scheme;
    std::string host;
    std::string port;
};

// CURLU_NON_SUPPORT_SCHEME lets schemes libcurl cannot transfer parse too, so the caller can
// answer them with the HTTPS-only error instead of calling the address invalid.
std::optional<Endpoint> endpointOf(const std::string& address) {
    CurlUrl url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
                    CURLUE_OK)
        return std::nullopt;
    auto scheme = curlUrlPart(url.get(), CURLUPART_SCHEME, 0);
    auto host = curlUrlPart(url.get(), CURLUPART_HOST, 0);
    auto port = curlUrlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host) return std::nullopt;
    return Endpoint{*scheme, *host, port.value_or("443")};
}

const Error kNotHttps{"只接受 HTTPS 地址，已拒绝这个请求。"};

Error describeCurlFailure(CURLcode code, const char* detail) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return {"网络请求超时：服务器长时间没有响应。"};
        case CURLE_PEER_FAILED_VERIFICATION:
            return {"无法验证服务器的证书，安全连接没有建立。"};
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return {"安全连接失败，请求没有发出。"};
        case CURLE_COULDNT_RESOLVE_HOST:
            return {"找不到服务器，请检查网络。"};
        case CURLE_COULDNT_CONNECT:
            return {"无法连接到服务器。"};
        case CURLE_UNSUPPORTED_PROTOCOL:
            return kNotHttps;
        case CURLE_URL_MALFORMAT:
            return {"网络地址无效。"};
        case CURLE_WRITE_ERROR:
            return {"无法写入收到的数据。"};
        case CURLE_ABORTED_BY_CALLBACK:
            return {"网络请求已取消。"};
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return {"连接中断，数据没有收完。"};
        default:
            break;
    }
    // The error buffer holds text about this very transfer, so it is preferred; libcurl may leave
    // it empty, and then the general text for the code is used.
    std::string why = detail != nullptr && detail[0] != '\0' ? detail : curl_easy_strerror(code);
    return {"网络请求失败（" + why + "）。"};
}

// Other 3xx statuses, such as 304, are left out and so reach the caller as ordinary results.
bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The state that libcurl's callbacks see through their context pointer. The sink and the abandon
// flag are borrowed from runCurlTransfer()'s caller, which is blocked until the transfer ends.
struct Callbacks {
    const BodySink* sink;
    const std::atomic<bool>* abandon;
    // libcurl's own low-speed check averages over several seconds and counts whole seconds; the
    // idle limit is kept here instead: time since the last byte arrived.
    CURL* easy = nullptr;
    std::chrono::steady_clock::duration idleLimit{};
    std::chrono::steady_clock::time_point lastArrival{};
    curl_off_t received = 0;
    bool idleExpired = false;
};

// Returning a count other than the one offered makes libcurl stop with CURLE_WRITE_ERROR. An
// abandoned transfer stops the same way, and runCurlTransfer() tells the two apart by testing the
// flag first.
std::size_t writeBody(char* bytes, std::size_t size, std::size_t count, void* context) {
    auto* callbacks = static_cast<Callbacks*>(context);
    const std::size_t total = size * count;
    if (callbacks->abandon->load(std::memory_order_relaxed)) return 0;
    return callbacks->sink->append(bytes, total) ? total : 0;
}

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK; idleExpired records that the
// idle limit was the cause, so performHop() can report a time-out.
int reportProgress(void* context, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto* callbacks = static_cast<Callbacks*>(context);
    if (callbacks->abandon->load(std::memory_order_relaxed)) return 1;
    const auto now = std::chrono::steady_clock::now();
    // Until the secure connection stands, the connect time-out governs, not the idle limit.
    curl_off_t connected = 0;
    // This time stays 0 until the TLS handshake is complete.
    curl_easy_getinfo(callbacks->easy, CURLINFO_APPCONNECT_TIME_T, &connected);
    if (received != callbacks->received || connected == 0) {
        callbacks->received = received;
        callbacks->lastArrival = now;
        return 0;
    }
    // With a limit of 10 s and the last new byte seen at 4 s, the first report at 14 s or later
    // ends the transfer.
    if (now - callbacks->lastArrival < callbacks->idleLimit) return 0;
    callbacks->idleExpired = true;
    return 1;
}

struct Hop {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string redirectTarget;  // empty unless the response redirects
    std::string effectiveUrl;
    std::string detail;
};

Hop performHop(const std::string& address, const Endpoint& endpoint, const HttpOptions& options,
               std::optional<std::chrono::steady_clock::time_point> deadline,
               Callbacks& callbacks) {
    Hop hop;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        hop.code = CURLE_FAILED_INIT;
        return hop;
    }
    std::unique_ptr<curl_slist, ListDeleter> resolve;
    if (auto mapped = options.hostAddresses.find(endpoint.host);
        mapped != options.hostAddresses.end()) {
        // CURLOPT_RESOLVE takes host:port:address, for example example.com:443:127.0.0.1. Only the
        // name lookup is replaced; the certificate is still checked against the host in the
        // address.
        const std::string entry = endpoint.host + ":" + endpoint.port + ":" + mapped->second;
        resolve.reset(curl_slist_append(nullptr, entry.c_str()));
    }
    char detail[CURL_ERROR_SIZE] = {};
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, address.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    // libcurl must not follow redirects by itself, or the target would be requested before
    // runCurlTransfer() has checked it.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for time-outs, which would affect other threads of the
    // process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.certificateAuthorityFile.empty())
        curl_easy_setopt(e, CURLOPT_CAINFO, options.certificateAuthorityFile.c_str());
    if (resolve) curl_easy_setopt(e, CURLOPT_RESOLVE, resolve.get());
    // Rounded up because 0 selects libcurl's default: 0.0004 s is 0.4 ms and becomes 1 ms.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::ceil(options.connectTimeoutSeconds * 1000)));
    // A backstop behind the idle limit kept by reportProgress().
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // An idle limit of 2.5 s rounds up to 3 and gives 8 s here, so reportProgress() normally acts
    // first.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, static_cast<long>(std::ceil(options.idleTimeoutSeconds))) + 5);
    if (deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            *deadline - std::chrono::steady_clock::now());
        // A value of 0 would mean no limit, so a deadline that passes after the loop's check still
        // leaves 1 ms.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(left.count())));
    }
    callbacks.idleLimit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options.idleTimeoutSeconds));
    callbacks.easy = e;
    callbacks.lastArrival = std::chrono::steady_clock::now();
    callbacks.received = 0;
    callbacks.idleExpired = false;
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &callbacks);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &callbacks);

    hop.code = curl_easy_perform(e);
    // Without this an idle time-out would be shown as a cancelled request.
    if (hop.code == CURLE_ABORTED_BY_CALLBACK && callbacks.idleExpired)
        hop.code = CURLE_OPERATION_TIMEDOUT;
    hop.detail = detail;
    if (hop.code != CURLE_OK) return hop;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &hop.status);
    char* text = nullptr;
    // The text belongs to the easy handle, which is freed on return, so it is copied into the hop.
    if (curl_easy_getinfo(e, CURLINFO_EFFECTIVE_URL, &text) == CURLE_OK && text != nullptr)
        hop.effectiveUrl = text;
    text = nullptr;
    // With following switched off, libcurl gives here the absolute address it would have gone to,
    // so a relative Location needs no handling.
    if (isRedirect(hop.status) && curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &text) == CURLE_OK &&
        text != nullptr)
        hop.redirectTarget = text;
    return hop;
}

}  // namespace

Expected<TransferResult> runCurlTransfer(const HttpRequest& request, const BodySink& sink,
                                         const std::atomic<bool>& abandon) {
    initialiseCurlOnce();
    Callbacks callbacks{&sink, &abandon};
    // Stays empty for a total of 0 or less, which means no overall limit.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (request.options.totalTimeoutSeconds > 0)
        deadline = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(request.options.totalTimeoutSeconds));
    std::string address = request.url;
    for (int redirects = 0;; ++redirects) {
        const auto endpoint = endpointOf(address);
        if (!endpoint) return Error{"网络地址无效。"};
        if (endpoint->scheme != "https") return kNotHttps;
        // Comes before every hop, so whatever body the previous redirect response delivered does
        // not mix with the next one.
        sink.restart();
        if (deadline && std::chrono::steady_clock::now() >= *deadline)
            return describeCurlFailure(CURLE_OPERATION_TIMEDOUT, "");
        const Hop hop = performHop(address, *endpoint, request.options, deadline, callbacks);
        // Tested before the code, since an abandoned transfer may carry a write error.
        if (abandon.load()) return Error{"网络请求已取消。"};
        if (hop.code != CURLE_OK) return describeCurlFailure(hop.code, hop.detail.c_str());
        // A redirect status without a target also ends here and is returned with its status.
        if (hop.redirectTarget.empty()) return TransferResult{hop.status, hop.effectiveUrl};

        // With a limit of 3, redirects 0, 1 and 2 are followed and the fourth redirect response
        // fails; with 0 the first one does.
        if (redirects >= request.options.maximumRedirects)
            return Error{"服务器重定向次数过多，请求已停止。"};
        if (request.checkRedirect) {
            Status allowed = request.checkRedirect(hop.redirectTarget);
            if (!allowed) return allowed.error();
        }
        address = hop.redirectTarget;
    }
}

}  // namespace nuvek
