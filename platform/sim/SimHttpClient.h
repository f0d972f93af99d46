#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/HttpClient.h"

namespace nuvek {

// What the simulated network answers at one address: a response, or a failure such as a
// time-out. A response with a `location` redirects.
struct SimHttpReply {
    long status = 200;
    std::string body;
    std::string location;  // absolute target of a redirect
    std::optional<Error> failure;
};

// A scripted network for unit tests of what uses HTTP. Requests complete on the caller's
// thread, before the call returns, by the same rules as the real client: HTTPS only, each
// redirect target checked, at most the redirect limit. Unknown addresses fail as unreachable.
class SimHttpClient final : public HttpClient {
  public:
    void reply(const std::string& url, SimHttpReply reply);
    std::vector<std::string> requestedUrls() const;

    void fetchData(HttpRequest request, DataCompletion completion) override;
    void download(HttpRequest request, std::filesystem::path folder,
                  DownloadCompletion completion) override;

  private:
    struct Final {
        long status;
        std::string body;
        std::string url;
    };
    Expected<Final> resolve(const HttpRequest& request);

    mutable std::mutex mutex_;
    std::map<std::string, SimHttpReply> replies_;  // guarded by mutex_
    std::vector<std::string> requested_;           // guarded by mutex_
};

}  // namespace nuvek
