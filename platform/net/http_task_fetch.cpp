#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/http_task.h"
#include "platform/net/http_url.h"

namespace platform {
namespace {

// emscripten_fetch_close only forgets the request; the page's request itself would still run and write
// into the freed record when it ends. Detaching its handlers first and aborting it makes closing safe.
EM_JS(void, AbortPageRequest, (unsigned int id), {
    var request = Fetch.xhrs[id - 1];
    if (!request) return;
    request.onload = request.onerror = request.ontimeout = request.onprogress = null;
    request.onreadystatechange = null;
    request.abort();
});

}  // namespace

struct HttpTask::State {
    HttpRequest request;
    std::vector<const char*> headers;
    emscripten_fetch_t* fetch = nullptr;
    bool done = false;
    HttpResponse response;

    void Finish(emscripten_fetch_t* ended) {
        if (done) return;
        done = true;
        // The page tells no more than that no answer came: refused, timed out or blocked by its origin rules.
        if (ended->status == 0) {
            response.error = request.url + ": no HTTP answer (refused, timed out or blocked)";
        } else if (ended->numBytes > request.maxBytes) {
            // The page has the whole answer by now; the cap still keeps it out of the game.
            response.error = "answer from " + request.url + " is larger than " +
                             std::to_string(request.maxBytes) + " bytes";
        } else {
            response.transferred = true;
            response.status = ended->status;
            response.body.assign(ended->data, static_cast<std::size_t>(ended->numBytes));
            ReadRetryAfter(ended);
        }
        emscripten_fetch_close(ended);
        fetch = nullptr;
    }

    void ReadRetryAfter(emscripten_fetch_t* ended) {
        std::size_t length = emscripten_fetch_get_response_headers_length(ended);
        if (length == 0) return;
        std::string text(length, '\0');
        emscripten_fetch_get_response_headers(ended, text.data(), length);
        std::string_view rest(text.c_str());
        while (!rest.empty()) {
            std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            if (auto seconds = RetryAfterSeconds(line)) response.retryAfter = seconds;
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
};

HttpTask::HttpTask(std::unique_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<HttpTask> HttpTask::Start(HttpRequest request) {
    auto state = std::make_unique<State>();
    state->request = std::move(request);
    const HttpRequest& sent = state->request;
    state->response.error = RefusedRequest(sent, sent.relativeToPage);
    if (!state->response.error.empty()) {
        state->done = true;
        return std::unique_ptr<HttpTask>(new HttpTask(std::move(state)));
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, sent.method.c_str());
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(sent.totalTimeout.count());
    if (!sent.contentType.empty()) state->headers = {"Content-Type", sent.contentType.c_str()};
    state->headers.push_back(nullptr);
    attr.requestHeaders = state->headers.data();
    if (sent.method == "POST") {
        attr.requestData = sent.body.data();
        attr.requestDataSize = sent.body.size();
    }
    attr.userData = state.get();
    auto ended = [](emscripten_fetch_t* fetch) { static_cast<State*>(fetch->userData)->Finish(fetch); };
    attr.onsuccess = ended;
    attr.onerror = ended;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, sent.url.c_str());
    // A request the page refuses outright has ended (and been closed) before the call returns.
    if (!state->done && fetch != nullptr) {
        state->fetch = fetch;
    } else if (!state->done) {
        state->response.error = sent.url + ": could not start a transfer";
        state->done = true;
    }
    return std::unique_ptr<HttpTask>(new HttpTask(std::move(state)));
}

HttpTask::~HttpTask() {
    if (state_->fetch == nullptr) return;
    AbortPageRequest(state_->fetch->id);
    // Closing a transfer under way calls its error handler at once; done keeps it from closing again.
    state_->done = true;
    emscripten_fetch_close(state_->fetch);
}

bool HttpTask::Done() const {
    return state_->done;
}

const HttpResponse& HttpTask::response() const {
    return state_->response;
}

}  // namespace platform
