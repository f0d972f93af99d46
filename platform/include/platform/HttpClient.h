#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/Expected.h"

namespace nuvek {

// How one request travels. Only HTTPS is ever spoken, redirects included.
struct HttpOptions {
    // Certificate authorities to trust, in PEM; the system's store when empty.
    std::filesystem::path certificateAuthorityFile;
    // Host name to IP address, in place of the name service. The certificate is still checked
    // against the host name, so a test domain can live on 127.0.0.1 with real TLS checks.
    std::map<std::string, std::string> hostAddresses;
    double connectTimeoutSeconds = 30;
    // A transfer that receives nothing for this long fails as timed out (checked about once a
    // second).
    double idleTimeoutSeconds = 60;
    // The whole request, redirects included, may take this long; 0: no limit of its own.
    double totalTimeoutSeconds = 0;
    int maximumRedirects = 10;
};

struct HttpRequest {
    std::string url;
    HttpOptions options;
    // Asked before each redirect is followed, with the absolute target address: an error
    // refuses it, and the request fails with that error. Every target must be HTTPS whatever
    // the check says. Without a check every HTTPS target is followed.
    std::function<Status(const std::string& target)> checkRedirect;
};

struct HttpResponse {
    long status = 0;
    std::string body;
    std::string finalUrl;  // after redirects
};

struct HttpDownload {
    long status = 0;
    // The received body, in a file of the client's own; removed once the completion returns.
    std::filesystem::path file;
    std::string finalUrl;
};

// Fetches addresses on a worker thread of its own. Completions run on that thread, one request
// at a time. A request still pending or under way when the client is destroyed is abandoned:
// its completion never runs.
class HttpClient {
  public:
    using DataCompletion = std::function<void(Expected<HttpResponse>)>;
    using DownloadCompletion = std::function<void(Expected<HttpDownload>)>;

    virtual ~HttpClient() = default;

    // The whole body in memory: for small documents.
    virtual void fetchData(HttpRequest request, DataCompletion completion) = 0;
    // The body streamed into a new file in `folder`.
    virtual void download(HttpRequest request, std::filesystem::path folder,
                          DownloadCompletion completion) = 0;
};

// "服务器返回了错误（HTTP 404）。": for callers that treat an error status as a failure.
inline std::string describeHttpStatus(long status) {
    return "服务器返回了错误（HTTP " + std::to_string(status) + "）。";
}

}  // namespace nuvek
