#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/net/http_client.h"

namespace game {

// One GET transfer on a worker thread, polled from the frame. Dropping it cancels the transfer and waits
// for the worker, which the transfer's cancel flag makes prompt.
class PendingDownload {
public:
    PendingDownload(std::string url, std::size_t maxBytes);
    ~PendingDownload();
    PendingDownload(const PendingDownload&) = delete;
    PendingDownload& operator=(const PendingDownload&) = delete;

    bool Done() const;
    // The answer once Done(); before that an empty one.
    const platform::HttpResponse& response() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace game
