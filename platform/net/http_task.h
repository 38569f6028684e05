#pragma once

#include <memory>

#include "platform/net/http_client.h"

namespace platform {

// One transfer running in the background, polled from the main thread: natively on a thread of its own,
// in the browser through the page's fetch (the page has no threads). The rules are HttpTransfer's; the
// browser also takes a URL relative to the page when the request says so.
class HttpTask {
public:
    // Never null; a request that cannot start is done at once with the reason in `error`.
    static std::unique_ptr<HttpTask> Start(HttpRequest request);
    // Cancels a transfer under way; never waits for the server.
    ~HttpTask();
    HttpTask(const HttpTask&) = delete;
    HttpTask& operator=(const HttpTask&) = delete;

    bool Done() const;
    // Valid once Done().
    const HttpResponse& response() const;

private:
    struct State;
    explicit HttpTask(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
