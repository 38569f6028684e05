/*
 * Checks where a setting's value comes from at start-up: the built-in default, the stored
 * preference or the fetched number. A test prepares the preferences and the fake service's answer
 * first, then calls StartApp, which reads, fetches and applies. Afterwards it compares the live
 * fields, what was stored for the next run and the readiness flags.
 */
#include "game/services/remote_config_control.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "common/log_capture.h"
#include "services_fixture.h"

namespace game::testing {
namespace {

using platform::FetchFailureReason;
using platform::FetchTaskState;
using platform::LastFetchStatus;

class RemoteConfigTest : public ServicesTest {
protected:
    // Has to come before StartApp, since the fetch made there takes its answer from these fields.
    void FetchSucceeds(std::map<std::string, double> values) {
        services.remote.fetched = std::move(values);
        services.remote.fetchInfo.lastFetchStatus = LastFetchStatus::kSuccess;
        services.remote.fetchState = FetchTaskState::kCompleted;
    }
    void FetchFails() {
        services.remote.fetchInfo.lastFetchStatus = LastFetchStatus::kFailure;
        services.remote.fetchInfo.lastFetchFailureReason = FetchFailureReason::kError;
        services.remote.fetchState = FetchTaskState::kFaulted;
    }
    std::vector<float> Fields() const {
        // The values become float so that one vector comparison covers the settings; the order
        // here is the order of the expected list. The casts are needed because a braced list does
        // not accept narrowing.
        const RemoteConfigControl& c = *remote;
        return {float(c.fullads_enable),  float(c.banner_enable),      float(c.backads_enable),
                float(c.startapp_enable), float(c.ads_interval),       float(c.ads_interval_ios),
                float(c.ui_snow),         c.taichi_threshold,          float(c.rate_show_first),
                float(c.rate_show_again), float(c.time_load_startapp), float(c.level_noads)};
    }
};

// A failed fetch still counts as initialised, and the tracker and saved data become ready;
// isDataFetched alone stays false.
TEST_F(RemoteConfigTest, AFailedFirstFetchLeavesTheDefaultsAndStoresNothing) {
    FetchFails();
    StartApp();
    EXPECT_EQ(Fields(), (std::vector<float>{1, 1, 0, 1, 20, 20, 1, 0.1f, 1, 2, 6, 2}));
    for (const engine::PrefEntry& entry : prefs->Entries()) {
        EXPECT_TRUE(entry.key.starts_with("DA")) << entry.key << " is stored";  // only the saved record
    }
    EXPECT_TRUE(remote->isOrvaneInitialized);
    EXPECT_FALSE(remote->isDataFetched);
    EXPECT_EQ(services.remote.fetches, std::vector<std::chrono::seconds>{std::chrono::seconds(0)})
        << "one fetch, never from a cache";
    EXPECT_TRUE(tracker->orvaneIsReady);
    EXPECT_TRUE(data->orvaneIsReady);
    EXPECT_EQ(services.remote.defaults.size(), 11u) << "every key but ads_interval_ios seeds the service";
    EXPECT_EQ(services.remote.defaults.count("ads_interval_ios"), 0u);
}

TEST_F(RemoteConfigTest, AnUnavailableServiceLeavesStoredValuesUnreadAndAnalyticsNotReady) {
    // Differs from the default of 20, so finding 20 afterwards shows that the stored value was not
    // read.
    prefs->SetInt("ads_interval", 45);
    services.remote.status = platform::DependencyStatus::kUnavailableOther;
    services.analytics.status = platform::DependencyStatus::kUnavailableOther;
    StartApp();
    EXPECT_EQ(remote->ads_interval, 20);
    EXPECT_FALSE(remote->isOrvaneInitialized);
    EXPECT_TRUE(services.remote.fetches.empty());
    EXPECT_FALSE(tracker->orvaneIsReady);
    EXPECT_FALSE(data->orvaneIsReady);
}

// The fetched 45.7 beats the stored 30 and is cut to 45, in the field and in the store.
// fullads_enable applies as 0 while the store keeps 1, and rate_show_first applies without being
// stored.
TEST_F(RemoteConfigTest, FetchedValuesApplyAndAreStoredByTheirRules) {
    prefs->SetInt("ads_interval", 30);
    FetchSucceeds({{"fullads_enable", 0},
                   {"ads_interval", 45.7},
                   {"rate_show_first", 3},
                   {"taichi_threshold", 0.25},
                   {"backads_enable", 1},
                   {"level_noads", -0.5}});
    StartApp();
    EXPECT_TRUE(remote->isDataFetched);
    EXPECT_TRUE(data->loadRemoveConfigSuccess);
    EXPECT_EQ(remote->fullads_enable, 0);
    EXPECT_EQ(remote->ads_interval, 45);
    EXPECT_EQ(remote->rate_show_first, 3);
    EXPECT_FLOAT_EQ(remote->taichi_threshold, 0.25f);
    EXPECT_EQ(remote->level_noads, 0) << "the fraction is dropped toward zero";
    EXPECT_EQ(prefs->GetInt("fullads_enable", -1), 1) << "a remote switch-off lasts one run";
    EXPECT_EQ(prefs->GetInt("backads_enable", -1), 0);
    EXPECT_EQ(prefs->GetInt("ads_interval"), 45);
    EXPECT_FLOAT_EQ(prefs->GetFloat("taichi_threshold"), 0.25f);
    EXPECT_FALSE(prefs->HasKey("rate_show_first"));
    EXPECT_FALSE(prefs->HasKey("rate_show_again"));
    EXPECT_EQ(services.remote.activations, 1);
}

// The stored 33 replaces the default twice: in the field after the failed fetch and in the
// defaults handed to the service.
TEST_F(RemoteConfigTest, TheNextStartBeginsFromTheStoredValues) {
    prefs->SetInt("ads_interval", 33);
    prefs->SetFloat("taichi_threshold", 0.5f);
    FetchFails();
    StartApp();
    EXPECT_EQ(remote->ads_interval, 33);
    EXPECT_FLOAT_EQ(remote->taichi_threshold, 0.5f);
    EXPECT_EQ(std::get<long long>(services.remote.defaults.at("ads_interval")), 33);
}

// 1e300 is too large for an int and becomes the largest one, as a plain cast would be undefined.
// NaN, -7 and infinity are refused, which leaves the defaults 1, 6 and 0.1; all four keys appear
// in the log.
TEST_F(RemoteConfigTest, UnusableFetchedNumbersAreClampedOrRefusedAndLogged) {
    engine::testing::LogCapture capture;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    FetchSucceeds({{"ads_interval", 1e300},
                   {"ui_snow", nan},
                   {"time_load_startapp", -7},
                   {"taichi_threshold", std::numeric_limits<double>::infinity()}});
    StartApp();
    EXPECT_EQ(remote->ads_interval, std::numeric_limits<int>::max());
    EXPECT_EQ(remote->ui_snow, 1);
    EXPECT_EQ(remote->time_load_startapp, 6);
    EXPECT_FLOAT_EQ(remote->taichi_threshold, 0.1f);
    const std::string text = capture.Text();
    for (const char* key : {"ads_interval", "ui_snow", "time_load_startapp", "taichi_threshold"}) {
        EXPECT_NE(text.find(std::string("\"") + key + "\""), std::string::npos) << key;
    }
}

}  // namespace
}  // namespace game::testing
