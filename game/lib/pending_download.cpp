#include "game/lib/pending_download.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace game {

namespace {
// The stall timer on the frame side decides when a download has given up; this only stops a transfer
// that keeps trickling for ever.
constexpr std::chrono::minutes kTransferLimit{10};
}  // namespace

struct PendingDownload::Shared {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    platform::HttpResponse response;
    std::thread worker;
};

PendingDownload::PendingDownload(std::string url, std::size_t maxBytes)
    : shared_(std::make_shared<Shared>()) {
    platform::HttpRequest request;
    request.url = std::move(url);
    request.maxBytes = maxBytes;
    request.totalTimeout = kTransferLimit;
    shared_->worker = std::thread([shared = shared_, request = std::move(request)] {
        shared->response = platform::HttpTransfer(request, &shared->cancel);
        shared->done.store(true, std::memory_order_release);
    });
}

PendingDownload::~PendingDownload() {
    shared_->cancel.store(true);
    shared_->worker.join();
}

bool PendingDownload::Done() const {
    return shared_->done.load(std::memory_order_acquire);
}

const platform::HttpResponse& PendingDownload::response() const {
    static const platform::HttpResponse kNone;
    return Done() ? shared_->response : kNone;
}

}  // namespace game
