/*
 * Tests the blocking HttpTransfer and the background HttpTask against a small local server whose
 * handler decides each answer. Both report failure in the response and not by throwing:
 * transferred tells whether a full answer came in, Ok also looks at the status, and error names
 * the URL. HttpTask adds a wait to this, so its response is read only after Done is true. Tests
 * about time use a stalling server and a limit well apart from the other timeouts, so that what
 * ended the transfer is clear.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/http_test_server.h"
#include "platform/net/http_task.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::HttpTestServer;
using Answer = HttpTestServer::Answer;
using Request = HttpTestServer::Request;

// Short limits keep a broken test from hanging; tests that need another total timeout replace it.
HttpRequest Get(const std::string& url) {
    HttpRequest request;
    request.url = url;
    request.connectTimeout = 1000ms;
    request.totalTimeout = 1500ms;
    return request;
}

std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

TEST(HttpClientTest, GetReturnsStatusAndBody) {
    // The answer repeats the path, which shows that the query string was sent too.
    HttpTestServer server([](const Request& request) {
        return Answer{.status = 200,
                      .headers = {{"Content-Type", "application/json"}},
                      .body = "{\"a\":1}" + request.path};
    });
    HttpResponse response = HttpTransfer(Get(server.url("/remote.json?x=1")));
    EXPECT_TRUE(response.Ok());
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "{\"a\":1}/remote.json?x=1");
    EXPECT_EQ(response.error, "");
    // Has to hold before the first request is indexed.
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
}

TEST(HttpClientTest, PostSendsBodyAndContentType) {
    HttpTestServer server([](const Request&) { return Answer{.status = 204}; });
    HttpRequest request = Get(server.url("/ingest"));
    request.method = "POST";
    request.contentType = "application/x-ndjson";
    request.body = std::string(5000, 'e') + "\n";  // past curl's threshold for Expect: 100-continue
    HttpResponse response = HttpTransfer(request);
    EXPECT_TRUE(response.Ok()) << response.error;
    EXPECT_EQ(response.status, 204);
    ASSERT_EQ(server.requestCount(), 1u);
    Request received = server.requests()[0];
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.Header("content-type"), "application/x-ndjson");
    EXPECT_EQ(received.body, request.body);
}

TEST(HttpClientTest, ErrorStatusesAreTransferredWithRetryAfterInSecondsOnly) {
    struct Case {
        int status;
        const char* retryAfter;
        std::optional<std::chrono::seconds> expected;
    };
    // Only whole, non-negative seconds are taken, with spaces around them ignored: " 7 " gives 7.
    // The date form and -5 leave retryAfter empty, just like a missing header.
    const Case cases[] = {
        {429, "120", 120s},
        {429, nullptr, std::nullopt},
        {429, "Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt},
        {429, "-5", std::nullopt},
        {503, " 7 ", 7s},
        {500, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        HttpTestServer server([&](const Request&) {
            Answer answer{.status = c.status, .body = "slow down"};
            // Null means that the header isn't sent at all, which is different from an empty one.
            if (c.retryAfter != nullptr) answer.headers.emplace_back("Retry-After", c.retryAfter);
            return answer;
        });
        HttpResponse response = HttpTransfer(Get(server.url("/r")));
        SCOPED_TRACE(c.retryAfter != nullptr ? c.retryAfter : "(none)");
        // An error status is still a complete answer, so transferred is true while Ok is false. A
        // caller needs both to tell a server that refuses from one that can't be reached.
        EXPECT_TRUE(response.transferred);
        EXPECT_FALSE(response.Ok());
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.retryAfter, c.expected);
    }
}

TEST(HttpClientTest, StalledServerHitsTheTotalTimeout) {
    HttpTestServer server([](const Request&) { return Answer{.stall = HttpTestServer::kForever}; });
    HttpRequest request = Get(server.url("/stall"));
    // The connection itself succeeds, so only the total timeout can end this. The check below
    // allows up to 1500 ms to leave room for a slow machine.
    request.totalTimeout = 300ms;
    auto start = std::chrono::steady_clock::now();
    HttpResponse response = HttpTransfer(request);
    EXPECT_LT(Since(start), 1500ms);
    EXPECT_FALSE(response.transferred);
    EXPECT_EQ(response.error, server.url("/stall") + ": Timeout was reached");
}

TEST(HttpClientTest, AnswerPastTheCapIsCutOff) {
    const std::string big(10 * 1024 * 1024, 'x');
    // With a length curl refuses up front; without one the body callback stops it.
    for (bool omitLength : {false, true}) {
        SCOPED_TRACE(omitLength ? "no Content-Length" : "Content-Length");
        HttpTestServer server(
            [&](const Request&) { return Answer{.body = big, .omitContentLength = omitLength}; });
        HttpRequest request = Get(server.url("/big"));
        request.maxBytes = 64 * 1024;
        HttpResponse response = HttpTransfer(request);
        EXPECT_FALSE(response.transferred);
        // The part that did arrive is thrown away, so nobody can take a cut-off body for a whole
        // one.
        EXPECT_EQ(response.body, "");
        // Both ways of stopping must give the same message; 64 * 1024 is the 65536 in it.
        EXPECT_EQ(response.error, "answer from " + server.url("/big") + " is larger than 65536 bytes");
    }
    // Exactly at the cap is still fine.
    HttpTestServer server(
        [](const Request&) { return Answer{.body = std::string(100, 'y'), .omitContentLength = true}; });
    HttpRequest request = Get(server.url("/edge"));
    // The body is exactly 100 bytes and comes without a length, so this checks the limit in the
    // body callback: only more than the cap is refused.
    request.maxBytes = 100;
    EXPECT_EQ(HttpTransfer(request).body.size(), 100u);
}

TEST(HttpClientTest, RedirectsStayOnTheSchemeAndAreLimited) {
    // Made without a handler at first, because the handler needs the server's own port for the
    // https redirect.
    HttpTestServer server;
    server.SetHandler([&](const Request& request) {
        auto to = [](std::string location) {
            return Answer{.status = 302, .headers = {{"Location", location}}};
        };
        if (request.path == "/same") return to("/final");
        // Even a step from http up to https is refused, not only one to a file.
        if (request.path == "/https")
            return to("https://127.0.0.1:" + std::to_string(server.port()) + "/final");
        if (request.path == "/file") return to("file:///etc/hostname");
        // Each hop makes the path one letter longer, so the last path seen tells how many
        // redirects were followed.
        if (request.path.starts_with("/loop")) return to(request.path + "x");
        return Answer{.body = "arrived"};
    });
    HttpResponse followed = HttpTransfer(Get(server.url("/same")));
    EXPECT_TRUE(followed.Ok());
    EXPECT_EQ(followed.body, "arrived");

    struct Case {
        const char* path;
        const char* error;
    };
    for (Case c : {Case{"/https", "Unsupported protocol"}, Case{"/file", "Unsupported protocol"},
                   Case{"/loop", "Number of redirects hit maximum amount"}}) {
        HttpResponse response = HttpTransfer(Get(server.url(c.path)));
        EXPECT_FALSE(response.transferred) << c.path;
        EXPECT_EQ(response.error, server.url(c.path) + ": " + c.error);
    }
    // Three redirects followed, the fourth refused: /loop, /loopx, /loopxx, /loopxxx.
    auto requests = server.requests();
    // The loop case runs last, so the last request is its own.
    EXPECT_EQ(requests.back().path, "/loopxxx");
}

TEST(HttpClientTest, CancelAbortsAStalledTransferPromptly) {
    HttpTestServer server([](const Request&) { return Answer{.stall = HttpTestServer::kForever}; });
    std::atomic<bool> cancel{false};
    std::chrono::steady_clock::time_point cancelledAt;
    std::thread canceller([&] {
        // Waits until the request has arrived, so the cancel hits a transfer under way and not one
        // that hasn't begun.
        ASSERT_TRUE(server.WaitForRequests(1, 1000ms));
        // Written before the atomic flag is set and read only after the join, so the plain time
        // point isn't shared unguarded.
        cancelledAt = std::chrono::steady_clock::now();
        cancel = true;
    });
    HttpRequest request = Get(server.url("/stall"));
    // Far above the 300 ms allowed below, so a prompt end can only come from the cancel.
    request.totalTimeout = 5000ms;
    HttpResponse response = HttpTransfer(request, &cancel);
    canceller.join();
    EXPECT_LT(Since(cancelledAt), 300ms);
    EXPECT_EQ(response.error, server.url("/stall") + ": cancelled");

    // Already cancelled: nothing is sent.
    EXPECT_EQ(HttpTransfer(request, &cancel).error, server.url("/stall") + ": cancelled");
    // Still the one request from before: the flag is looked at before anything goes out.
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST(HttpClientTest, RefusesWhatIsNotAnHttpUrl) {
    // Covers other schemes, a missing host, no scheme, a space in the host and an empty string.
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/hostname", "http://", "https:///path",
                            "127.0.0.1", "http://host name/", ""}) {
        EXPECT_FALSE(IsHttpUrl(url)) << url;
        // HttpTransfer makes the check itself, so a caller that skips IsHttpUrl gets an error and
        // no transfer.
        HttpResponse response = HttpTransfer(Get(url));
        EXPECT_FALSE(response.transferred);
        EXPECT_EQ(response.error, std::string(url) + ": not an http or https URL");
    }
    for (const char* url : {"http://127.0.0.1:8080/x", "HTTPS://example.org", "https://example.org/a?b=c"}) {
        EXPECT_TRUE(IsHttpUrl(url)) << url;
    }
}

TEST(HttpClientTest, RefusedConnectionNamesTheUrl) {
    std::string url;
    {
        HttpTestServer server;
        // Kept outside the block, so the address is still known after the server's destructor has
        // closed the port.
        url = server.url("/gone");
    }  // the port is closed now
    HttpResponse response = HttpTransfer(Get(url));
    EXPECT_FALSE(response.transferred);
    EXPECT_EQ(response.error, url + ": Couldn't connect to server");
}

// Polls as the frame would; false if the task is still running after `limit`.
bool PollUntilDone(const HttpTask& task, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // Done is asked before the clock, so a task that has already finished gives true even with a
    // limit of zero.
    while (!task.Done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

TEST(HttpTaskTest, RunsInTheBackgroundAndHandsOverTheAnswer) {
    HttpTestServer server([](const Request& request) {
        // Answers by method and repeats the body, so a mix-up between the two tasks would show in
        // status and text.
        Answer answer{.status = request.method == "POST" ? 429 : 200, .body = request.method + request.body};
        if (request.method == "POST") answer.headers.emplace_back("Retry-After", "30");
        return answer;
    });
    std::unique_ptr<HttpTask> get = HttpTask::Start(Get(server.url("/remote.json")));
    HttpRequest post = Get(server.url("/ingest"));
    post.method = "POST";
    post.contentType = "application/x-ndjson";
    post.body = "{\"seq\":1}\n";
    // Started before the first task is waited for, so both may be under way at once.
    std::unique_ptr<HttpTask> throttled = HttpTask::Start(post);

    ASSERT_TRUE(PollUntilDone(*get, 3000ms));
    EXPECT_TRUE(get->response().Ok());
    EXPECT_EQ(get->response().body, "GET");
    ASSERT_TRUE(PollUntilDone(*throttled, 3000ms));
    EXPECT_TRUE(throttled->response().transferred);
    EXPECT_EQ(throttled->response().status, 429);
    EXPECT_EQ(throttled->response().body, "POST{\"seq\":1}\n");
    EXPECT_EQ(throttled->response().retryAfter, 30s);
}

TEST(HttpTaskTest, RefusedRequestsAreDoneAtOnceNamingTheUrl) {
    struct Case {
        HttpRequest request;
        const char* error;
    };
    // The URL is valid here, so the method is the only reason left to refuse the request.
    HttpRequest put = Get("http://127.0.0.1:1/x");
    put.method = "PUT";
    // Relative to the page means nothing outside the browser.
    HttpRequest relative = Get("settings.json");
    relative.relativeToPage = true;
    const Case cases[] = {
        {Get("ftp://127.0.0.1/x"), "ftp://127.0.0.1/x: not an http or https URL"},
        {relative, "settings.json: not an http or https URL"},
        {put, "http://127.0.0.1:1/x: unsupported method PUT"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<HttpTask> task = HttpTask::Start(c.request);
        // A refused request still gives a task to poll, so callers handle it on the same path as a
        // failed transfer.
        ASSERT_TRUE(PollUntilDone(*task, 1000ms)) << c.error;
        EXPECT_FALSE(task->response().transferred);
        EXPECT_EQ(task->response().error, c.error);
    }
}

TEST(HttpTaskTest, StalledServerEndsAtTheTotalTimeout) {
    HttpTestServer server([](const Request&) { return Answer{.stall = HttpTestServer::kForever}; });
    HttpRequest request = Get(server.url("/stall"));
    request.totalTimeout = 300ms;
    std::unique_ptr<HttpTask> task = HttpTask::Start(request);
    // Start has to return while the server is still stalling, or the frame that called it would
    // hang.
    EXPECT_FALSE(task->Done());
    ASSERT_TRUE(PollUntilDone(*task, 1500ms));
    EXPECT_FALSE(task->response().transferred);
    EXPECT_EQ(task->response().error, server.url("/stall") + ": Timeout was reached");
}

TEST(HttpTaskTest, DestroyingCancelsATransferUnderWayPromptly) {
    HttpTestServer server([](const Request&) { return Answer{.stall = HttpTestServer::kForever}; });
    HttpRequest request = Get(server.url("/stall"));
    // Long enough that the destructor can't meet the 300 ms below by waiting for the timeout.
    request.totalTimeout = 10000ms;
    std::unique_ptr<HttpTask> task = HttpTask::Start(request);
    // Without this wait the task might be destroyed before its request went out, which would test
    // less.
    ASSERT_TRUE(server.WaitForRequests(1, 1000ms));
    const auto start = std::chrono::steady_clock::now();
    // Destroying the task is the way to cancel it; the call must not return late even though no
    // answer ever comes.
    task.reset();
    EXPECT_LT(Since(start), 300ms);
}

}  // namespace
}  // namespace platform
