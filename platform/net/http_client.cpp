/*
 * Runs one blocking HTTP request with libcurl and reports the outcome in the response instead of
 * throwing. A request is first checked for refusal and early cancellation, then configured on an
 * easy handle and driven in short polls. Curl's callbacks share one Transfer record, through which
 * they fill the response and note why they stopped the transfer. That record later decides which
 * error text the caller sees.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <mutex>
#include <string_view>

#include "platform/net/http_url.h"

namespace platform {
namespace {

// Typed long because curl_easy_setopt takes variable arguments and reads this option as a long.
constexpr long kMaxRedirects = 3;
constexpr int kCancelPollMs = 50;

// Global init is not thread-safe, and transfers start from several workers.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lives on the stack of HttpTransfer and only borrows its pointers, so it must outlast the
// callbacks. The two flags tell apart aborts that curl reports only as a general failure code.
struct Transfer {
    const HttpRequest* request = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    HttpResponse* response = nullptr;
    bool tooLarge = false;
    bool cancelled = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    std::string& body = transfer->response->body;
    // The limit is inclusive: with a maximum of 1000 and 900 bytes held, a chunk of 100 is kept
    // and one of 101 ends the transfer.
    if (body.size() + bytes > transfer->request->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // anything short of `bytes` makes curl abort the transfer
    }
    body.append(data, bytes);
    return bytes;
}

size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    std::string_view line(data, bytes);
    // A redirect brings a header block per answer; only the last one's counts.
    if (StartsWithNoCase(line, "HTTP/")) transfer->response->retryAfter.reset();
    if (auto seconds = RetryAfterSeconds(line)) transfer->response->retryAfter = seconds;
    // Every line is reported as fully consumed, even an uninteresting one, since a smaller count
    // would abort the transfer.
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    // A relaxed load is enough because the flag only asks for a stop and no other data is read on
    // the strength of it.
    if (transfer->cancel != nullptr && transfer->cancel->load(std::memory_order_relaxed)) {
        transfer->cancelled = true;
        return 1;
    }
    return 0;
}

// The easy handle is driven through a private multi handle because curl_easy_perform waits up to a second
// between progress calls on a silent connection; short polls keep a cancel prompt.
CURLcode RunTransfer(CURL* curl, Transfer& transfer) {
    CURLM* multi = curl_multi_init();
    // Without a multi handle the transfer still runs, but a cancel is then noticed only when curl
    // calls OnProgress.
    if (multi == nullptr) return curl_easy_perform(curl);
    curl_multi_add_handle(multi, curl);
    CURLcode result = CURLE_OK;
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) break;
        if (transfer.cancel != nullptr && transfer.cancel->load(std::memory_order_relaxed)) {
            transfer.cancelled = true;
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Returns early on socket activity, so the 50 ms limit bounds the wait for a cancel
        // without slowing a busy transfer.
        if (curl_multi_poll(multi, nullptr, 0, kCancelPollMs, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    // The multi calls report only their own health; the transfer's result arrives as a message. It
    // must be read before the handle is removed, because removal invalidates the message.
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) result = message->data.result;
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return result;
}

std::string Fail(const HttpRequest& request, std::string_view what) {
    return request.url + ": " + std::string(what);
}

}  // namespace

// A null cancel pointer means the call cannot be cancelled. Otherwise the flag and the request
// must stay alive until this returns, as both are used by reference throughout.
HttpResponse HttpTransfer(const HttpRequest& request, const std::atomic<bool>* cancel) {
    HttpResponse response;
    response.error = RefusedRequest(request);
    if (!response.error.empty()) return response;
    if (cancel != nullptr && cancel->load()) {
        response.error = Fail(request, "cancelled");
        return response;
    }
    InitCurlOnce();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        response.error = Fail(request, "could not start a transfer");
        return response;
    }

    Transfer transfer{&request, cancel, &response};
    // A redirect may only stay on the request's own scheme, so https never falls back to http.
    const char* scheme = StartsWithNoCase(request.url, "https://") ? "https" : "http";
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip for small bodies
    if (!request.contentType.empty()) {
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
    }

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Keeps curl from using signals for time-outs, which would be unsound with transfers on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, scheme);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
    // Stops an answer whose announced length is too large before its body is read; WriteBody
    // catches those that announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The explicit size lets a body contain zero bytes. Curl does not copy the body, so the
        // request's string has to stay unchanged until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    }

    CURLcode code = RunTransfer(curl, transfer);
    if (code == CURLE_OK) {
        // Success means an HTTP answer arrived, whatever its status: a 404 or 500 also lands here,
        // with its body kept.
        response.transferred = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    } else {
        // A failed transfer may have delivered part of a body or a header, and neither may pass
        // for a complete answer.
        response.body.clear();
        response.retryAfter.reset();
        // The size test comes first because an abort from WriteBody would otherwise be reported as
        // a plain write error.
        if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            response.error = "answer from " + request.url + " is larger than " +
                             std::to_string(request.maxBytes) + " bytes";
        } else if (transfer.cancelled) {
            response.error = Fail(request, "cancelled");
        } else {
            // curl's own text for the code, not its error buffer: that one carries timings.
            response.error = Fail(request, curl_easy_strerror(code));
        }
    }
    // Curl keeps only a pointer to the header list, so it is freed after the transfer and not
    // earlier.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace platform
