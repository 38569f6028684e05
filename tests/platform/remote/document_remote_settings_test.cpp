/*
 * Drives DocumentRemoteSettings through its cycle: FetchAsync starts a fetch, Pump delivers the
 * outcome to the callback, and ActivateAsync makes the fetched values visible to GetValue.
 * Documents come from files in a scratch directory or from a local HTTP test server. Fetch and
 * throttle times are checked against the fixture's fixed clock, while real waits are measured with
 * the steady clock. Failures are checked through the callback state, the fetch info and the number
 * of log lines.
 */
#include "platform/remote/document_remote_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/http_test_server.h"
#include "common/log_capture.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::HttpTestServer;
using Answer = HttpTestServer::Answer;
using Request = HttpTestServer::Request;
using TimePoint = std::chrono::system_clock::time_point;

// The two contexts differ only in the second field. With true, Pump blocks until a fetch already
// started has ended and its callback has run; with false, it returns at once and delivers only
// what is ready.
constexpr PumpContext kHeadless{0.0, true};
constexpr PumpContext kWindow{0.0, false};

int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class DocumentRemoteSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("remote_settings_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Writing to an existing name replaces its text, so a test can change the document behind a
    // path that a settings object already holds.
    std::string WriteFile(const std::string& name, const std::string& text) {
        std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // The clock lambda captures the fixture and reads `now` at call time, so the returned object
    // must be destroyed before the fixture. The tests ensure this by holding it in a local.
    std::unique_ptr<DocumentRemoteSettings> Make(std::optional<std::string> source) {
        DocumentRemoteSettings::Options options;
        options.now = [this] { return now; };
        options.connectTimeout = 500ms;
        options.totalTimeout = 1000ms;
        return std::make_unique<DocumentRemoteSettings>(std::move(source), options);
    }

    // Starts a fetch and delivers it headless, returning how it ended.
    std::optional<FetchTaskState> FetchHeadless(DocumentRemoteSettings& settings,
                                                std::chrono::seconds expiration = 0s) {
        std::optional<FetchTaskState> state;
        // The callback writes to a local variable, so it has to run before this function returns.
        // The headless pump waits for the fetch, which makes one pump enough; an empty result
        // means the callback never ran.
        settings.FetchAsync(expiration, [&](FetchTaskState s) { state = s; });
        EXPECT_FALSE(state) << "delivered inside FetchAsync";
        settings.Pump(kHeadless);
        return state;
    }

    std::filesystem::path dir;
    // No test moves this clock, so fetchTime and throttledEndTime can be compared exactly. The
    // offset keeps it different from a default time point, which is the epoch.
    TimePoint now = TimePoint{} + 1000h;
    engine::testing::LogCapture log;
};

TEST_F(DocumentRemoteSettingsTest, DefaultsThenFetchedThenActiveValues) {
    std::string file = WriteFile("remote.json", R"({"speed": 2.5, "lives": 5})");
    auto settings = Make(file);
    // Defaults may be floating point or integer, and GetValue returns both as floating point. 1.5
    // has an exact binary form, so the float compares equal to the double.
    settings->SetDefaults({{"speed", 1.5f}, {"lives", 3LL}, {"coins", 7LL}});
    EXPECT_EQ(settings->GetValue("speed"), 1.5);
    EXPECT_EQ(settings->GetValue("lives"), 3.0);
    EXPECT_EQ(settings->GetValue("unknown"), 0.0);

    EXPECT_EQ(FetchHeadless(*settings), FetchTaskState::kCompleted);
    FetchInfo info = settings->Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::kSuccess);
    EXPECT_EQ(info.fetchTime, now);
    EXPECT_EQ(settings->GetValue("speed"), 1.5) << "fetched values are not active before ActivateAsync";

    std::optional<bool> changed;
    // Unlike FetchAsync, activation runs its callback before returning, with no Pump in between;
    // otherwise `changed` would still be empty on the next line.
    settings->ActivateAsync([&](bool c) { changed = c; });
    EXPECT_EQ(changed, true);
    EXPECT_EQ(settings->GetValue("speed"), 2.5);
    EXPECT_EQ(settings->GetValue("lives"), 5.0);
    EXPECT_EQ(settings->GetValue("coins"), 7.0);
    // Nothing was fetched since the last activation, so this one reports no change.
    settings->ActivateAsync([&](bool c) { changed = c; });
    EXPECT_EQ(changed, false);

    // A later document replaces the fetched set whole: a key it drops falls back to its default.
    WriteFile("remote.json", R"({"lives": 9})");
    // The clock has not moved since the first fetch, yet with an expiration of zero the file is
    // read again.
    EXPECT_EQ(FetchHeadless(*settings), FetchTaskState::kCompleted);
    settings->ActivateAsync([&](bool c) { changed = c; });
    EXPECT_EQ(changed, true);
    EXPECT_EQ(settings->GetValue("speed"), 1.5);
    EXPECT_EQ(settings->GetValue("lives"), 9.0);
    EXPECT_EQ(log.Text(), "");
}

TEST_F(DocumentRemoteSettingsTest, CheckDependenciesAnswersAtTheNextPump) {
    auto settings = Make(std::nullopt);
    std::vector<DependencyStatus> statuses;
    settings->CheckDependencies([&](DependencyStatus status) { statuses.push_back(status); });
    EXPECT_TRUE(statuses.empty());
    settings->Pump(kWindow);
    EXPECT_EQ(statuses, std::vector<DependencyStatus>{DependencyStatus::kAvailable});
    // The second pump shows that a delivered callback is dropped and not run again.
    settings->Pump(kWindow);
    EXPECT_EQ(statuses.size(), 1u);
}

TEST_F(DocumentRemoteSettingsTest, HeadlessPumpWaitsForTheFetchStartedBeforeIt) {
    HttpTestServer server([](const Request&) { return Answer{.body = R"({"speed": 4})", .stall = 150ms}; });
    auto settings = Make(server.url("/remote.json"));
    std::vector<FetchTaskState> states;
    settings->FetchAsync(0s, [&](FetchTaskState s) { states.push_back(s); });
    EXPECT_EQ(settings->Info().lastFetchStatus, LastFetchStatus::kPending);
    // This single call has to last through the server's 150 ms stall, which is well inside the
    // 1000 ms total timeout set by Make.
    settings->Pump(kHeadless);
    EXPECT_EQ(states, std::vector<FetchTaskState>{FetchTaskState::kCompleted});
    EXPECT_EQ(settings->Info().lastFetchStatus, LastFetchStatus::kSuccess);
    // A null callback is accepted; the fetched values become active all the same.
    settings->ActivateAsync(nullptr);
    EXPECT_EQ(settings->GetValue("speed"), 4.0);
}

TEST_F(DocumentRemoteSettingsTest, WindowPumpNeverWaitsAndDeliversOnceTheWorkerIsDone) {
    HttpTestServer server([](const Request&) { return Answer{.body = R"({"speed": 4})", .stall = 150ms}; });
    auto settings = Make(server.url("/remote.json"));
    std::vector<FetchTaskState> states;
    settings->FetchAsync(0s, [&](FetchTaskState s) { states.push_back(s); });
    auto start = std::chrono::steady_clock::now();
    settings->Pump(kWindow);
    // The limit lies below the 150 ms stall, so a pump that waited for the answer would exceed it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_TRUE(states.empty());
    // A bounded wait on the real transfer, pumping as frames would.
    auto deadline = std::chrono::steady_clock::now() + 1500ms;
    // The 1500 ms deadline outlasts the 1000 ms total timeout, so a transfer that timed out could
    // still report its state here and fail the comparison below, rather than leave the list empty.
    while (states.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
        settings->Pump(kWindow);
    }
    EXPECT_EQ(states, std::vector<FetchTaskState>{FetchTaskState::kCompleted});
}

TEST_F(DocumentRemoteSettingsTest, HttpOutcomes) {
    struct Case {
        const char* name;
        Answer answer;
        FetchTaskState state;
        FetchFailureReason reason;
        std::string logged;  // after the URL; empty: nothing at warning level or above
        // Added to `now` to get the expected end of the throttling: a Retry-After of 120 gives now
        // + 120 s, and a 429 without the header gives now + 60 s. Empty where the end time is not
        // checked.
        std::optional<std::chrono::seconds> throttle;
    };
    const Case cases[] = {
        {"garbage", Answer{.body = "<html>oops</html>"}, FetchTaskState::kFaulted, FetchFailureReason::kError,
         "remote settings refused: not valid JSON (", std::nullopt},
        {"server error", Answer{.status = 503, .body = "{}"}, FetchTaskState::kFaulted,
         FetchFailureReason::kError, "remote settings answered HTTP 503", std::nullopt},
        {"throttled", Answer{.status = 429, .headers = {{"Retry-After", "120"}}}, FetchTaskState::kFaulted,
         FetchFailureReason::kThrottled, "remote settings throttled, next fetch in 120 s", 120s},
        {"throttled without Retry-After", Answer{.status = 429}, FetchTaskState::kFaulted,
         FetchFailureReason::kThrottled, "remote settings throttled, next fetch in 60 s", 60s},
        {"too large", Answer{.body = std::string(10 * 1024 * 1024, ' ')}, FetchTaskState::kFaulted,
         FetchFailureReason::kError, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::LogCapture capture;
        HttpTestServer server([&](const Request&) { return c.answer; });
        std::string url = server.url("/remote.json");
        // A new object per case keeps the throttling of one case from affecting the next.
        auto settings = Make(url);
        EXPECT_EQ(FetchHeadless(*settings), c.state);
        FetchInfo info = settings->Info();
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::kFailure);
        EXPECT_EQ(info.lastFetchFailureReason, c.reason);
        if (c.throttle) {
            EXPECT_EQ(info.throttledEndTime, now + *c.throttle);
        }
        std::string text = capture.Text();
        // The size message carries the URL in its middle instead of at its start, so it cannot be
        // built from `logged`; an empty `logged` selects it. The body in that case is 10485760
        // bytes against a limit of 65536.
        std::string expected =
            c.logged.empty() ? "answer from " + url + " is larger than 65536 bytes" : url + ": " + c.logged;
        EXPECT_NE(text.find(expected), std::string::npos) << text;
        EXPECT_EQ(CountLines(text), 1) << text;
    }
}

TEST_F(DocumentRemoteSettingsTest, ADocumentWithABadMemberIsRefusedAndTheLastGoodValuesStay) {
    // Atomic because the handler may run on a server thread. The first request gets the good
    // document and later ones get the bad one.
    std::atomic<int> answers{0};
    HttpTestServer server([&](const Request&) {
        return Answer{.body = answers++ == 0 ? R"({"lives": 2})" : R"({"speed": "fast", "lives": 5})"};
    });
    auto settings = Make(server.url("/r.json"));
    EXPECT_EQ(FetchHeadless(*settings), FetchTaskState::kCompleted);
    settings->ActivateAsync(nullptr);

    engine::testing::LogCapture capture;
    EXPECT_EQ(FetchHeadless(*settings), FetchTaskState::kFaulted);
    // Activating after a refused fetch must change nothing: "lives" stays 2, although the refused
    // document held a valid 5 beside the bad "speed".
    settings->ActivateAsync(nullptr);
    EXPECT_EQ(settings->GetValue("lives"), 2.0);
    const std::string text = capture.Text();
    EXPECT_NE(text.find(R"("speed" is string, not a number; playing on with the stored remote settings)"),
              std::string::npos)
        << text;
    EXPECT_EQ(CountLines(text), 1) << text;
}

TEST_F(DocumentRemoteSettingsTest, FileAndMissingSourceFailures) {
    struct Case {
        std::optional<std::string> source;
        std::string logged;  // empty: nothing at warning level or above
    };
    std::string missing = (dir / "missing.json").string();
    std::string notJson = WriteFile("bad.json", "speed = 3");
    // A source that is absent or empty fails the fetch without logging, while one that is given
    // but unusable logs a single error that starts with the source.
    const Case cases[] = {
        {std::nullopt, ""},
        {"", ""},
        {missing, missing + ": cannot read remote settings: No such file or directory"},
        {notJson, notJson + ": remote settings refused: not valid JSON ("},
        {"ftp://host/r.json", "ftp://host/r.json: remote settings source must be a file or an http(s) URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.value_or("(none)"));
        engine::testing::LogCapture capture;
        auto settings = Make(c.source);
        // FetchHeadless also checks that these failures, which need no transfer, still arrive
        // through Pump and not inside FetchAsync.
        EXPECT_EQ(FetchHeadless(*settings), FetchTaskState::kFaulted);
        EXPECT_EQ(settings->Info().lastFetchStatus, LastFetchStatus::kFailure);
        EXPECT_EQ(settings->Info().lastFetchFailureReason, FetchFailureReason::kError);
        std::string text = capture.Text();
        if (c.logged.empty()) {
            EXPECT_EQ(text, "");
        } else {
            EXPECT_NE(text.find("[error] " + c.logged), std::string::npos) << text;
            EXPECT_EQ(CountLines(text), 1) << text;
        }
    }
}

TEST_F(DocumentRemoteSettingsTest, DestructionCancelsAStalledTransfer) {
    HttpTestServer server([](const Request&) { return Answer{.stall = HttpTestServer::kForever}; });
    DocumentRemoteSettings::Options options;
    // Far longer than the 300 ms allowed below, so the destructor cannot pass by letting the
    // transfer time out. Make would set only 1000 ms, hence the direct construction.
    options.totalTimeout = 10s;
    auto settings = std::make_unique<DocumentRemoteSettings>(server.url("/r.json"), options);
    bool called = false;
    settings->FetchAsync(0s, [&](FetchTaskState) { called = true; });
    // The request must have reached the server first; otherwise the destructor might run before
    // there was a transfer to cancel.
    ASSERT_TRUE(server.WaitForRequests(1, 1000ms));
    auto start = std::chrono::steady_clock::now();
    settings.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms);
    // The callback of a cancelled fetch is dropped, not called with a failure state.
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace platform
