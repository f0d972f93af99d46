/*
 * Answers HTTP requests from a table of scripted replies. Both fetchData() and download() let
 * resolve() follow the redirects to a final reply or an error, then call the completion before
 * they return. The lock covers the table and the request log but not the callbacks, which may
 * therefore use the client.
 */
#include "platform/sim/SimHttpClient.h"

#include <fstream>

namespace nuvek {

void SimHttpClient::reply(const std::string& url, SimHttpReply reply) {
    std::lock_guard lock(mutex_);
    replies_[url] = std::move(reply);
}

std::vector<std::string> SimHttpClient::requestedUrls() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

Expected<SimHttpClient::Final> SimHttpClient::resolve(const HttpRequest& request) {
    std::string url = request.url;
    for (int redirects = 0;; ++redirects) {
        if (url.rfind("https://", 0) != 0) return Error{"只接受 HTTPS 地址，已拒绝这个请求。"};
        SimHttpReply reply;
        {
            std::lock_guard lock(mutex_);
            // Logged before the lookup, so unknown addresses and redirect hops are listed too,
            // while an address refused for not being HTTPS is not.
            requested_.push_back(url);
            auto found = replies_.find(url);
            if (found == replies_.end()) return Error{"无法连接到服务器。"};
            reply = found->second;
        }
        if (reply.failure) return *reply.failure;
        if (reply.location.empty()) return Final{reply.status, reply.body, url};
        // With a limit of 2, two redirects are followed and a third reply with a location is an
        // error.
        if (redirects >= request.options.maximumRedirects)
            return Error{"服务器重定向次数过多，请求已停止。"};
        if (request.checkRedirect) {
            Status allowed = request.checkRedirect(reply.location);
            if (!allowed) return allowed.error();
        }
        url = reply.location;
    }
}

void SimHttpClient::fetchData(HttpRequest request, DataCompletion completion) {
    auto result = resolve(request);
    if (!result) return completion(result.error());
    completion(HttpResponse{result->status, result->body, result->url});
}

void SimHttpClient::download(HttpRequest request, std::filesystem::path folder,
                             DownloadCompletion completion) {
    auto result = resolve(request);
    if (!result) return completion(result.error());
    // The log has grown by at least one since an earlier finished download, which gives this file
    // a new number.
    const auto file = folder / ("nuvek-download-" + std::to_string(requestedUrls().size()));
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << result->body;
        if (!out.flush()) return completion(Error{"无法建立下载文件（" + folder.string() + "）。"});
    }
    completion(HttpDownload{result->status, file, result->url});
    // The file lasts only as long as the completion runs, so the completion must move or read it
    // before returning.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

}  // namespace nuvek
