#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// One HTTP(S) transfer, run on a worker thread (never the frame). Only http and https are allowed, also
// after a redirect; the answer is cut off with an error once it passes `maxBytes`.
struct HttpRequest {
    std::string url;
    // "GET" or "POST".
    std::string method = "GET";
    std::string body;
    std::string contentType;
    std::chrono::milliseconds connectTimeout{3000};
    // The whole transfer, connecting included.
    std::chrono::milliseconds totalTimeout{5000};
    std::size_t maxBytes = 64 * 1024;
    // A URL relative to the page (a file served beside it) is allowed; only HttpTask in the browser
    // honours it.
    bool relativeToPage = false;
};

struct HttpResponse {
    // False when no HTTP answer arrived (bad URL, refused, time-out, too large, cancelled); see `error`.
    bool transferred = false;
    long status = 0;
    std::string body;
    // One line saying what went wrong, naming the URL; empty on a transfer.
    std::string error;
    // From a Retry-After header given in seconds.
    std::optional<std::chrono::seconds> retryAfter;

    bool Ok() const { return transferred && status >= 200 && status < 300; }
};

// Blocks until the transfer ends. `cancel` (may be null) aborts it within a fraction of a second once
// set, so quitting never waits for a slow server.
HttpResponse HttpTransfer(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr);

// True for the URLs HttpTransfer accepts: "http://" or "https://" followed by a host.
bool IsHttpUrl(const std::string& text);

}  // namespace platform
