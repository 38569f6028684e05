/*
 * Checks how the ad settings are put together from built-in defaults, a JSON file and environment
 * variables, the later source winning for each identifier it gives in a usable form. Each test
 * writes a file into a directory of its own, loads it while capturing the log, and compares both
 * the resulting values and the messages. Two rules run through the tests: one bad value costs only
 * itself unless the whole file is unreadable, and a complaint names the file, member or variable
 * but never shows an identifier's value.
 */
#include "platform/ads/ad_settings.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/log_capture.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

const std::string kKey(86, 'K');
// Also 86 characters, 80 + 6, but ending in a dash, an underscore, digits and both letter cases,
// so the wider alphabet is accepted too. It differs from kKey, which tells the two sources apart.
const std::string kKeyB = std::string(80, 'b') + "-_9Z0a";
// The four units differ from one another, so a value read into the wrong field is noticed.
constexpr const char* kInterstitial = "1111aaaa2222bbbb";
constexpr const char* kStart = "3333cccc4444dddd";
constexpr const char* kRewarded = "5555eeee6666ffff";
constexpr const char* kBanner = "7777aaaa8888bbbb";
constexpr const char* kVariables[] = {"EPOCH_ADS_SDK_KEY", "EPOCH_ADS_INTERSTITIAL_UNIT",
                                      "EPOCH_ADS_START_UNIT", "EPOCH_ADS_REWARDED_UNIT",
                                      "EPOCH_ADS_BANNER_UNIT"};

class AdSettingsTest : public ::testing::Test {
protected:
    AdSettingsTest() {
        // Cleared before and after each test: variables set in the developer's shell must not
        // override the files, and one test's setenv must not reach the next.
        for (const char* variable : kVariables) unsetenv(variable);
        fs::create_directories(dir_);
    }
    ~AdSettingsTest() override {
        for (const char* variable : kVariables) unsetenv(variable);
        std::error_code error;
        // The overload with an error code does not throw, which matters inside a destructor.
        fs::remove_all(dir_, error);
    }

    fs::path Write(const std::string& content) {
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the path is returned. Opening truncates, which lets the loops below reuse one
        // file.
        std::ofstream(file_) << content;
        return file_;
    }

    // Gives the members without the surrounding braces, so a test can append others, or broken
    // text, before closing the object.
    std::string Ids() const {
        return "\"sdk_key\": \"" + kKey + "\", \"interstitial_unit\": \"" + kInterstitial +
               "\", \"start_ads_unit\": \"" + kStart + "\", \"rewarded_unit\": \"" + kRewarded +
               "\", \"banner_unit\": \"" + kBanner + "\"";
    }

    // The process id keeps test runs going on at the same time out of each other's files. file_ is
    // built from dir_ and must stay declared after it.
    fs::path dir_ = fs::temp_directory_path() / ("ad_settings_test_" + std::to_string(::getpid()));
    fs::path file_ = dir_ / "ads.json";
};

// Exact comparison is intended: an untouched behaviour holds the very same doubles as a freshly
// constructed one.
void ExpectBehaviourDefaults(const AdUnitBehaviour& behaviour) {
    const AdUnitBehaviour defaults;
    EXPECT_EQ(behaviour.fillRate, defaults.fillRate);
    EXPECT_EQ(behaviour.loadLatencySeconds, defaults.loadLatencySeconds);
    EXPECT_EQ(behaviour.showFailureRate, defaults.showFailureRate);
    EXPECT_EQ(behaviour.revenueMin, defaults.revenueMin);
    EXPECT_EQ(behaviour.revenueMax, defaults.revenueMax);
}

// Checks the form of the default identifiers rather than their values: an 86-character key and 16
// lowercase hexadecimal digits for each unit.
void ExpectWellFormedStandIns(const AdUnitIds& ids) {
    EXPECT_EQ(ids.sdkKey.size(), 86u);
    for (const std::string* unit :
         {&ids.interstitial, &ids.interstitialStartAds, &ids.rewarded, &ids.banner}) {
        EXPECT_EQ(unit->size(), 16u);
        EXPECT_EQ(unit->find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

// Besides plain values this covers the accepted edges: whole numbers for fractional fields, a fill
// rate and a latency of 0, and a revenue range whose ends are equal. The rewarded section leaves
// out its latency, which must then keep the default.
TEST_F(AdSettingsTest, AGoodFileIsReadWhole) {
    Write("{" + Ids() +
          R"(, "watch_seconds": 7.5, "rewarded_early_close_rate": 0.25, "start_seconds": 2,
             "interstitial": {"fill_rate": 0.5, "load_latency_seconds": 3, "show_failure_rate": 0.1,
                              "revenue_min": 0.01, "revenue_max": 0.05},
             "rewarded": {"fill_rate": 0, "revenue_min": 1, "revenue_max": 1},
             "banner": {"load_latency_seconds": 0}})");
    const AdSettings settings = LoadAdSettings(file_);
    EXPECT_EQ(settings.ids.sdkKey, kKey);
    EXPECT_EQ(settings.ids.interstitial, kInterstitial);
    EXPECT_EQ(settings.ids.interstitialStartAds, kStart);
    EXPECT_EQ(settings.ids.rewarded, kRewarded);
    EXPECT_EQ(settings.ids.banner, kBanner);
    EXPECT_EQ(settings.watchSeconds, 7.5);
    EXPECT_EQ(settings.rewardedEarlyCloseRate, 0.25);
    EXPECT_EQ(settings.startSeconds, 2.0);
    EXPECT_EQ(settings.interstitial.fillRate, 0.5);
    EXPECT_EQ(settings.interstitial.loadLatencySeconds, 3.0);
    EXPECT_EQ(settings.interstitial.showFailureRate, 0.1);
    EXPECT_EQ(settings.interstitial.revenueMin, 0.01);
    EXPECT_EQ(settings.interstitial.revenueMax, 0.05);
    EXPECT_EQ(settings.rewarded.fillRate, 0.0);
    EXPECT_EQ(settings.rewarded.revenueMin, 1.0);
    EXPECT_EQ(settings.rewarded.loadLatencySeconds, AdUnitBehaviour{}.loadLatencySeconds);
    EXPECT_EQ(settings.banner.loadLatencySeconds, 0.0);
}

TEST_F(AdSettingsTest, AMissingFileGivesTheDefaultsWithoutAComplaint) {
    engine::testing::LogCapture log;
    const AdSettings settings = LoadAdSettings(dir_ / "absent.json");
    ExpectWellFormedStandIns(settings.ids);
    ExpectBehaviourDefaults(settings.interstitial);
    ExpectBehaviourDefaults(settings.banner);
    EXPECT_EQ(settings.watchSeconds, 5.0);
    // Only the error level is ruled out; a milder message about the absent file would be accepted.
    EXPECT_EQ(log.Text().find("[error]"), std::string::npos) << log.Text();
}

TEST_F(AdSettingsTest, AFileThatIsNotAJsonObjectIsOneErrorNamingTheFile) {
    // Text after a value, an array, an empty file and an overflowing number all reject the file as
    // a whole. The valid key in two of them must therefore not be used, although it could be read
    // on its own.
    for (const std::string& content :
         {"{\"sdk_key\": \"" + kKey + "\" oops", std::string("[1, 2]"), std::string(""),
          // Too large for a double: the parser throws another kind of error for it.
          "{\"sdk_key\": \"" + kKey + "\", \"watch_seconds\": 1e999}"}) {
        SCOPED_TRACE(content);
        engine::testing::LogCapture log;
        const AdSettings settings = LoadAdSettings(Write(content));
        ExpectWellFormedStandIns(settings.ids);
        EXPECT_NE(settings.ids.sdkKey, kKey);
        const std::string text = log.Text();
        EXPECT_NE(text.find(file_.string()), std::string::npos) << text;
        size_t errors = 0;
        // Counts the occurrences by restarting the search one character past the last hit; the
        // loop ends when find returns npos.
        for (size_t at = text.find("[error]"); at != std::string::npos; at = text.find("[error]", at + 1))
            ++errors;
        EXPECT_EQ(errors, 1u) << text;
        EXPECT_EQ(text.find(kKey), std::string::npos) << "the parser's message leaked the key";
    }
}

// Each bad member is logged with the file and its path, and leaves its own default, the rest still read.
TEST_F(AdSettingsTest, UnusableMembersAreLoggedAndKeepTheirDefaults) {
    struct Case {
        std::string json;
        std::string member;
    };
    // The rows cover numbers outside their range, a quoted number, a boolean, and a section that
    // is not an object. In the crossed pair, 0.5 over 0.1, both ends go back to their defaults,
    // although each would be accepted alone.
    const std::vector<Case> cases = {
        {R"("watch_seconds": 601)", "watch_seconds"},
        {R"("watch_seconds": -1)", "watch_seconds"},
        {R"("start_seconds": "2")", "start_seconds"},
        {R"("rewarded_early_close_rate": 1.5)", "rewarded_early_close_rate"},
        {R"("interstitial": {"fill_rate": -0.1})", "interstitial.fill_rate"},
        {R"("rewarded": {"show_failure_rate": true})", "rewarded.show_failure_rate"},
        {R"("banner": {"load_latency_seconds": 1000})", "banner.load_latency_seconds"},
        {R"("banner": {"revenue_max": 101})", "banner.revenue_max"},
        {R"("banner": {"revenue_min": -0.5})", "banner.revenue_min"},
        {R"("interstitial": {"revenue_min": 0.5, "revenue_max": 0.1})", "interstitial.revenue_min"},
        {R"("rewarded": 3)", "rewarded"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.json);
        engine::testing::LogCapture log;
        // The valid unit comes after the bad member, so finding it in the settings shows that
        // reading went on.
        const AdSettings settings =
            LoadAdSettings(Write("{" + bad.json + R"(, "interstitial_unit": ")" + kInterstitial + "\"}"));
        EXPECT_EQ(settings.watchSeconds, 5.0);
        EXPECT_EQ(settings.startSeconds, AdSettings{}.startSeconds);
        EXPECT_EQ(settings.rewardedEarlyCloseRate, 0.0);
        ExpectBehaviourDefaults(settings.interstitial);
        ExpectBehaviourDefaults(settings.rewarded);
        ExpectBehaviourDefaults(settings.banner);
        EXPECT_EQ(settings.ids.interstitial, kInterstitial);
        const std::string text = log.Text();
        EXPECT_NE(text.find("[error]"), std::string::npos);
        EXPECT_NE(text.find(file_.string()), std::string::npos) << text;
        EXPECT_NE(text.find("\"" + bad.member), std::string::npos) << text;
    }
}

TEST_F(AdSettingsTest, MalformedIdentifiersAreNamedNeverShownAndReplacedByDefaults) {
    // A load without a file supplies the reference, so these checks do not depend on what the
    // defaults are.
    const AdUnitIds defaults = LoadAdSettings(dir_ / "absent.json").ids;
    struct Case {
        std::string member;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"sdk_key", kKey.substr(1)},                          // 85 characters
        {"sdk_key", kKey.substr(0, 85) + "!"},                // a sign outside the alphabet
        {"interstitial_unit", "1111AAAA2222BBBB"},            // upper case
        {"start_ads_unit", "3333cccc4444ddd"},                // 15 digits
        {"rewarded_unit", "5555eeee6666fffg"},                // not hexadecimal
        {"banner_unit", "7777aaaa8888bbbb7777aaaa8888bbbb"},  // too long
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.member);
        engine::testing::LogCapture log;
        const AdSettings settings = LoadAdSettings(Write("{\"" + bad.member + "\": \"" + bad.value + "\"}"));
        EXPECT_EQ(settings.ids.sdkKey, defaults.sdkKey);
        EXPECT_EQ(settings.ids.interstitial, defaults.interstitial);
        EXPECT_EQ(settings.ids.interstitialStartAds, defaults.interstitialStartAds);
        EXPECT_EQ(settings.ids.rewarded, defaults.rewarded);
        EXPECT_EQ(settings.ids.banner, defaults.banner);
        const std::string text = log.Text();
        EXPECT_NE(text.find("\"" + bad.member + "\""), std::string::npos) << text;
        // The file holds the rejected value, so this catches a message that quotes what it
        // refused.
        EXPECT_EQ(text.find(bad.value), std::string::npos) << text;
    }
    // Values that are not strings at all, a number and a null, must be reported by member name in
    // the same way.
    engine::testing::LogCapture log;
    LoadAdSettings(Write(R"({"sdk_key": 12, "banner_unit": null})"));
    EXPECT_NE(log.Text().find("\"sdk_key\""), std::string::npos);
    EXPECT_NE(log.Text().find("\"banner_unit\""), std::string::npos);
}

TEST_F(AdSettingsTest, TheEnvironmentWinsWhenWellFormed) {
    Write("{" + Ids() + "}");
    // Set over a complete file, so each outcome has a visible source: the key and the rewarded
    // unit change, while the other three must keep the file's values.
    setenv("EPOCH_ADS_SDK_KEY", kKeyB.c_str(), 1);
    setenv("EPOCH_ADS_REWARDED_UNIT", "0123456789abcdef", 1);
    setenv("EPOCH_ADS_BANNER_UNIT", "not-a-unit", 1);
    setenv("EPOCH_ADS_START_UNIT", "", 1);
    engine::testing::LogCapture log;
    const AdSettings settings = LoadAdSettings(file_);
    EXPECT_EQ(settings.ids.sdkKey, kKeyB);
    EXPECT_EQ(settings.ids.rewarded, "0123456789abcdef");
    // A malformed variable leaves the file's value; an empty one counts as unset.
    EXPECT_EQ(settings.ids.banner, kBanner);
    EXPECT_EQ(settings.ids.interstitialStartAds, kStart);
    EXPECT_EQ(settings.ids.interstitial, kInterstitial);
    EXPECT_NE(log.Text().find("EPOCH_ADS_BANNER_UNIT"), std::string::npos);
    EXPECT_EQ(log.Text().find("not-a-unit"), std::string::npos);
}

// Whatever goes wrong, at any level down to trace, no identifier's value reaches the log.
TEST_F(AdSettingsTest, NoIdentifierValueIsEverLogged) {
    engine::testing::LogCapture log;
    // Lowered after the capture is in place, so it applies to the logger that is the default from
    // then on.
    spdlog::default_logger()->set_level(spdlog::level::trace);
    LoadAdSettings(
        Write("{" + Ids() + R"(, "watch_seconds": "x", "interstitial": [], "banner": {"fill_rate": 9}})"));
    // The trailing comma makes the parser fail on a text that holds all five identifiers, where an
    // error message quoting its input would reveal them.
    LoadAdSettings(Write("{" + Ids() + ", }"));
    // One character too long, so it is refused. The search for kKeyB below would still find it, as
    // the shorter key is its beginning.
    setenv("EPOCH_ADS_SDK_KEY", (kKeyB + "x").c_str(), 1);
    LoadAdSettings(Write("{" + Ids() + "}"));
    const std::string text = log.Text();
    // Guards the searches below, which would pass on an empty log without proving anything.
    EXPECT_FALSE(text.empty());
    for (const std::string& secret : {kKey, kKeyB, std::string(kInterstitial), std::string(kStart),
                                      std::string(kRewarded), std::string(kBanner)})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " leaked into:\n" << text;
}

}  // namespace
}  // namespace platform
