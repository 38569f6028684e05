/*
 * Checks the upload side of the analytics against a local HTTP server that records requests and
 * can be told to fail or stall. Each test logs events, waits for the upload or its failure, and
 * compares what the server received with what the database still lists as undelivered. Together
 * they hold the uploader to one rule: an event stays stored as undelivered until the server has
 * accepted it.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/http_test_server.h"
#include "common/log_capture.h"
#include "platform/analytics/analytics_test_support.h"
#include "platform/analytics/sqlite_analytics.h"

namespace platform::testing {
namespace {

using namespace std::chrono_literals;
using engine::testing::LogCapture;

// A batch of 3 lets a handful of events span several requests, and retry delays of 5 to 20 ms keep
// repeated attempts well inside the two-second waits.
SqliteAnalyticsOptions QuickUploads() {
    SqliteAnalyticsOptions options;
    options.uploadBatch = 3;
    options.uploadInterval = 0ms;
    options.firstRetryDelay = 5ms;
    options.maxRetryDelay = 20ms;
    return options;
}

// The newline that ends the body adds no empty last line, so the count equals the number of
// events.
std::vector<std::string> Lines(const std::string& body) {
    std::vector<std::string> lines;
    std::istringstream in(body);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Times differ from run to run, so they are replaced by a fixed letter before whole lines are
// compared.
std::string WithoutTimes(std::string line) {
    return std::regex_replace(line, std::regex(R"("time":"[^"]*")"), R"("time":"T")");
}

using AnalyticsUploadTest = AnalyticsTest;

TEST_F(AnalyticsUploadTest, PostsStoredEventsInOrderAsJsonLinesAndMarksThemDelivered) {
    HttpTestServer server;
    {
        SqliteAnalytics analytics(dir_, server.url("/events"), QuickUploads());
        // Logged before the user id is set, so its line carries no user_id while the later ones
        // do.
        analytics.LogEvent("app_open");
        analytics.SetUserId("player-7");
        // Covers a quote that needs escaping, a fraction, and an empty text, which must still be
        // sent as a parameter.
        const std::array parameters{Text("level", "forest \"03\""), Number("value", 0.12), Text("note", "")};
        for (int i = 0; i < 6; ++i) analytics.LogEvent("run_start", parameters);
        ASSERT_TRUE(analytics.WaitForUpload(2s));
    }

    const std::vector<HttpTestServer::Request> requests = server.requests();
    // Seven events at no more than three a request need three requests.
    ASSERT_EQ(requests.size(), 3u);
    // Runs on across the requests, so a gap, a repeat or a swap between batches fails as surely as
    // one within a batch.
    std::int64_t seq = 0;
    for (const HttpTestServer::Request& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/events");
        EXPECT_EQ(request.Header("Content-Type"), "application/x-ndjson");
        ASSERT_FALSE(request.body.empty());
        EXPECT_EQ(request.body.back(), '\n');
        const std::vector<std::string> lines = Lines(request.body);
        EXPECT_LE(lines.size(), 3u);
        for (const std::string& line : lines) {
            const nlohmann::json object = nlohmann::json::parse(line);
            EXPECT_EQ(object.at("seq").get<std::int64_t>(), ++seq);
            EXPECT_TRUE(std::regex_match(object.at("time").get<std::string>(),
                                         std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
        }
    }
    EXPECT_EQ(seq, 7);
    const std::vector<std::string> first = Lines(requests[0].body);
    EXPECT_EQ(WithoutTimes(first[0]), R"({"seq":1,"time":"T","name":"app_open","params":[]})");
    EXPECT_EQ(WithoutTimes(first[1]),
              R"({"seq":2,"time":"T","name":"run_start","params":[{"name":"level","value":"forest \"03\""},)"
              R"({"name":"value","value":0.12},{"name":"note","value":""}],"user_id":"player-7"})");
    // All events are marked as delivered, yet the next check finds all seven still stored:
    // delivery does not delete them.
    EXPECT_TRUE(Stored(true).empty());
    EXPECT_EQ(Stored().size(), 7u);
}

TEST_F(AnalyticsUploadTest, FailedUploadsRetryWithOneWarningPerStreakAndKeepTheEvents) {
    std::atomic<int> answers{0};
    HttpTestServer server([&](const HttpTestServer::Request&) {
        HttpTestServer::Answer answer;
        // The count goes up before the comparison, so requests 1 to 3 get a 500 and the fourth
        // gets a 200.
        answer.status = ++answers <= 3 ? 500 : 200;
        return answer;
    });
    LogCapture log;
    SqliteAnalytics analytics(dir_, server.url("/events"), QuickUploads());
    analytics.LogEvent("coin");
    analytics.LogEvent("coin");
    ASSERT_TRUE(analytics.WaitForUpload(2s));

    const std::vector<HttpTestServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    // A retry sends the same batch again, unchanged.
    for (const HttpTestServer::Request& request : requests) EXPECT_EQ(request.body, requests[0].body);
    EXPECT_TRUE(Stored(true).empty());
    const std::string text = log.Text();
    // Three failures in a row leave a single warning, and the recovery message carries their
    // number.
    EXPECT_EQ(Count(text, "HTTP 500"), 1u) << text;
    EXPECT_NE(text.find(server.url("/events")), std::string::npos) << text;
    EXPECT_EQ(Count(text, "works again after 3 failed attempts"), 1u) << text;
}

TEST_F(AnalyticsUploadTest, OfflineEventsStayStoredUntilDelivered) {
    std::string url;
    {
        // A port that was just listening and is now closed: the connection is refused.
        HttpTestServer closed;
        url = closed.url("/events");
    }
    LogCapture log;
    {
        // The inner scope ends this session, so what is read afterwards is what outlived it.
        SqliteAnalytics analytics(dir_, url, QuickUploads());
        analytics.LogEvent("offline-1");
        analytics.LogEvent("offline-2");
        EXPECT_FALSE(analytics.WaitForUpload(100ms));
    }
    EXPECT_EQ(Stored(true).size(), 2u);
    EXPECT_EQ(Count(log.Text(), "[warning]"), 1u) << log.Text();

    // The next session with a server sends what the offline one left.
    HttpTestServer server;
    SqliteAnalytics analytics(dir_, server.url("/events"), QuickUploads());
    ASSERT_TRUE(analytics.WaitForUpload(2s));
    // The two events left behind fit in one batch, so a single request delivers both.
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(Lines(server.requests()[0].body).size(), 2u);
    EXPECT_TRUE(Stored(true).empty());
}

TEST_F(AnalyticsUploadTest, AnUploadUrlThatIsNotHttpIsReportedOnceAndEventsAreStillStored) {
    LogCapture log;
    SqliteAnalytics analytics(dir_, "ftp://example.invalid/events", QuickUploads());
    analytics.LogEvent("kept");
    EXPECT_FALSE(analytics.WaitForUpload(100ms));
    EXPECT_EQ(Stored(true).size(), 1u);
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, "[error]"), 1u) << text;
    EXPECT_NE(text.find("ftp://example.invalid/events"), std::string::npos) << text;
}

TEST_F(AnalyticsUploadTest, DestroyingDoesNotWaitForAStalledUpload) {
    HttpTestServer server([](const HttpTestServer::Request&) {
        HttpTestServer::Answer answer;
        // The server takes the request and never answers, which holds the upload open for the rest
        // of the test.
        answer.stall = HttpTestServer::kForever;
        return answer;
    });
    auto analytics = std::make_unique<SqliteAnalytics>(dir_, server.url("/events"), QuickUploads());
    analytics->LogEvent("stuck");
    analytics->Flush();
    // Makes sure the upload is really under way; otherwise the object might be destroyed before it
    // had anything to wait for.
    ASSERT_TRUE(server.WaitForRequests(1, 2s));
    // Logged while the upload hangs, so it reaches the disk only if storing does not depend on the
    // upload finishing.
    analytics->LogEvent("last");
    const auto start = std::chrono::steady_clock::now();
    analytics.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // The last event was still stored, and neither counts as delivered.
    EXPECT_EQ(Stored(true).size(), 2u);
}

}  // namespace
}  // namespace platform::testing
