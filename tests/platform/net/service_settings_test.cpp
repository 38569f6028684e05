/*
 * Runs LoadServiceSettings on real paths in a scratch directory and checks both of its outputs:
 * the optional members it returns and the text it logs. The directory is rebuilt before a test
 * body starts, so no settings file exists until the test writes one. An absent file is silent,
 * while a malformed, oversized or unreadable one must log an error that names the path.
 */
#include "platform/net/service_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/log_capture.h"

namespace platform {
namespace {

class ServiceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("service_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run skips TearDown, and its leftover settings.json would break the test that
        // expects no file.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        file = dir / "settings.json";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller loads it. Opening truncates, so a second call replaces the earlier text.
    void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    std::filesystem::path dir;
    std::filesystem::path file;
    engine::testing::LogCapture log;
};

TEST_F(ServiceSettingsTest, MissingFileGivesEmptySettingsSilently) {
    ServiceSettings settings = LoadServiceSettings(file);
    EXPECT_FALSE(settings.remoteUrl);
    EXPECT_FALSE(settings.analyticsUrl);
    EXPECT_EQ(log.Text(), "");
}

TEST_F(ServiceSettingsTest, ReadsBothMembersAndIgnoresUnknownOnes) {
    Write(R"({"remote_url": "https://example.org/remote.json", "analytics_url": "http://collector/ingest",
              "future": [1, 2]})");
    ServiceSettings settings = LoadServiceSettings(file);
    EXPECT_EQ(settings.remoteUrl, "https://example.org/remote.json");
    EXPECT_EQ(settings.analyticsUrl, "http://collector/ingest");
    EXPECT_EQ(log.Text(), "");
}

TEST_F(ServiceSettingsTest, BadFilesLogOneErrorNamingTheFileAndKeepWhatCouldBeRead) {
    struct Case {
        std::string text;
        std::optional<std::string> remote;
        std::optional<std::string> analytics;
        std::string logged;
    };
    // A wrong type costs only its own member: with remote_url as 5, analytics_url is still
    // returned. The last text is valid JSON of 71680 letters plus 18 other bytes, so size alone
    // rules it out.
    const Case cases[] = {
        {"{\"remote_url\": ", std::nullopt, std::nullopt, "service settings are not valid JSON"},
        {"", std::nullopt, std::nullopt, "service settings are not valid JSON"},
        {"[\"https://x\"]", std::nullopt, std::nullopt,
         "service settings must be a JSON object, it is array"},
        {R"({"remote_url": 5, "analytics_url": "http://c/i"})", std::nullopt, "http://c/i",
         "\"remote_url\" must be a string, it is number"},
        {R"({"remote_url": "r.json", "analytics_url": null})", "r.json", std::nullopt,
         "\"analytics_url\" must be a string, it is null"},
        {"{\"remote_url\": \"" + std::string(70 * 1024, 'a') + "\"}", std::nullopt, std::nullopt,
         "service settings are larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        engine::testing::LogCapture capture;
        Write(c.text);
        ServiceSettings settings = LoadServiceSettings(file);
        EXPECT_EQ(settings.remoteUrl, c.remote);
        EXPECT_EQ(settings.analyticsUrl, c.analytics);
        std::string text = capture.Text();
        EXPECT_NE(text.find(file.string() + ": " + c.logged), std::string::npos) << text;
        EXPECT_NE(text.find("[error]"), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}

TEST_F(ServiceSettingsTest, UnreadableFileIsAnError) {
    // The path now exists, so this is not the missing file that loads silently.
    std::filesystem::create_directory(file);  // a folder where the file should be
    ServiceSettings settings = LoadServiceSettings(file);
    EXPECT_FALSE(settings.remoteUrl);
    EXPECT_NE(log.Text().find(file.string() + ": cannot read service settings"), std::string::npos)
        << log.Text();
}

}  // namespace
}  // namespace platform
