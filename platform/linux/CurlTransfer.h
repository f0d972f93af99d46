#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/Expected.h"
#include "platform/HttpClient.h"

namespace nuvek {

// Where a transfer's body goes. Each redirect starts the body afresh: only the last response's
// body is kept.
struct BodySink {
    std::function<void()> restart;
    // False stops the transfer as a write failure.
    std::function<bool(const char* bytes, std::size_t size)> append;
};

struct TransferResult {
    long status = 0;
    std::string finalUrl;
};

// Runs one request to its end on the calling thread, following redirects itself so that each
// target is checked: HTTPS only, then the request's own check, within the redirect limit.
// `abandon` turning true stops the transfer at its next progress report.
Expected<TransferResult> runCurlTransfer(const HttpRequest& request, const BodySink& sink,
                                         const std::atomic<bool>& abandon);

}  // namespace nuvek
