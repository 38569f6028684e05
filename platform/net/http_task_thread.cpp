/*
 * Runs each transfer as a blocking HttpTransfer on its own thread and hands the answer over
 * through a State both threads share. The worker writes the response, then sets `done` with
 * release order; Done() loads it with acquire order, so a caller that saw true reads a complete
 * response. Destruction sets `cancel` first, which keeps the join short.
 */
#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/net/http_task.h"

namespace platform {

struct HttpTask::State {
    HttpRequest request;
    std::atomic<bool> cancel{false};
    // Set once `response` is written; the thread does not touch it after that.
    std::atomic<bool> done{false};
    HttpResponse response;
    std::thread thread;
};

HttpTask::HttpTask(std::unique_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<HttpTask> HttpTask::Start(HttpRequest request) {
    auto state = std::make_unique<State>();
    state->request = std::move(request);
    // The State stays at this heap address when its unique_ptr moves into the task.
    State* shared = state.get();
    try {
        shared->thread = std::thread([shared] {
            shared->response = HttpTransfer(shared->request, &shared->cancel);
            shared->done.store(true, std::memory_order_release);
        });
    } catch (const std::system_error& error) {
        shared->response.error = shared->request.url + ": cannot start the transfer: " + error.what();
        shared->done.store(true);
    }
    return std::unique_ptr<HttpTask>(new HttpTask(std::move(state)));
}

HttpTask::~HttpTask() {
    state_->cancel.store(true);
    if (state_->thread.joinable()) state_->thread.join();
}

bool HttpTask::Done() const {
    return state_->done.load(std::memory_order_acquire);
}

const HttpResponse& HttpTask::response() const {
    return state_->response;
}

}  // namespace platform
