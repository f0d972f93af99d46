#pragma once

#include <atomic>
#include <memory>

#include "platform/HttpClient.h"
#include "platform/linux/ThreadSerialQueue.h"

namespace nuvek {

// HTTPS through libcurl, one request at a time on a worker thread the client owns. Destruction
// stops the transfer under way within about a second and joins the worker; completions not yet
// run never run.
class CurlHttpClient final : public HttpClient {
  public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void fetchData(HttpRequest request, DataCompletion completion) override;
    void download(HttpRequest request, std::filesystem::path folder,
                  DownloadCompletion completion) override;

  private:
    void runFetch(const HttpRequest& request, const DataCompletion& completion);
    void runDownload(const HttpRequest& request, const std::filesystem::path& folder,
                     const DownloadCompletion& completion);

    // Set first thing in destruction: the transfer under way stops at its next progress report
    // and requests still queued return at once, without their completions.
    std::atomic<bool> abandon_{false};
    // Declared last: destroyed (joined) first, while everything its work touches still lives.
    std::unique_ptr<ThreadSerialQueue> worker_;
};

}  // namespace nuvek
