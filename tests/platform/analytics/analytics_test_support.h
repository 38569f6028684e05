/*
 * Gives each analytics test a data folder of its own and the means to look at what was stored
 * there. A test passes the folder to the analytics object it exercises, then reads the events back
 * from the file through a separate store, so it checks what reached the disk. Free helpers build
 * the text and number parameters that tests log.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/analytics/analytics_store.h"
#include "platform/analytics/sqlite_analytics.h"

namespace platform::testing {

// A fresh data folder per test, removed afterwards.
class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("epoch-analytics-") + test->test_suite_name() + "-" + test->name();
        // Parameterised test names contain slashes, which would otherwise turn the one folder into
        // nested ones.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        // The random suffix keeps repeated or parallel runs of the same test out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
    }
    ~AnalyticsTest() override {
        std::error_code ignored;
        // The overload with an error code reports failure instead of throwing, and an exception
        // leaving a destructor would end the whole test run.
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path File() const { return dir_ / SqliteAnalytics::kFileName; }

    // Every stored event in order, read the way the events command reads them.
    std::vector<analytics::StoredEvent> Stored(bool undeliveredOnly = false) const {
        // Opens the file on its own, so tests can also call this while the analytics object is
        // still alive.
        analytics::AnalyticsStore store(File());
        std::string why;
        EXPECT_EQ(store.OpenForReading(why), analytics::AnalyticsStore::Outcome::kReady) << why;
        std::vector<analytics::StoredEvent> events;
        analytics::EventQuery query;
        query.undeliveredOnly = undeliveredOnly;
        EXPECT_TRUE(store.ReadEvents(
            query, [&](const analytics::StoredEvent& event) { events.push_back(event); }, why))
            << why;
        return events;
    }

    std::vector<std::string> StoredNames() const {
        std::vector<std::string> names;
        for (const analytics::StoredEvent& event : Stored()) names.push_back(event.name);
        return names;
    }

    std::vector<std::filesystem::path> AsideFiles() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            // Matches the marker anywhere in the file name, so whatever follows it does not
            // matter.
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    static std::size_t Count(const std::string& text, const std::string& part) {
        std::size_t count = 0;
        // Moves on by one character, so overlapping matches count too: "aa" is found twice in
        // "aaa".
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }

    std::filesystem::path dir_;
};

// The last value tells the kinds apart: false here and true in Number, with the unused slot left
// at 0.0 or empty.
inline EventParameter Text(std::string_view name, std::string_view text) {
    return {name, text, 0.0, false};
}
inline EventParameter Number(std::string_view name, double number) {
    return {name, {}, number, true};
}

}  // namespace platform::testing
