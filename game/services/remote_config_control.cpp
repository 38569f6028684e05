/*
 * Keeps the game's remote settings in step with the service and with the preferences. Once
 * dependencies are confirmed, saved values are loaded, offered to the service as defaults, and a
 * fetch starts. A successful fetch is activated, and only then are the fields refreshed and saved
 * for the next start. `kIntSettings` drives each of these steps, with the float threshold handled
 * beside it. The service's callbacks hold an `engine::Ref` and do nothing once the component is
 * gone.
 */
#include "game/services/remote_config_control.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "game/progress/data_manager.h"
#include "game/services/player_prefs.h"
#include "game/services/tracker_controller.h"
#include "platform/core/services.h"

namespace game {

namespace {

// How a setting is kept: whether it seeds the service's defaults, and what a successful fetch stores.
enum class Stored { kFetched, kFixed, kNever };

struct IntSetting {
    // The same key is used for the service and for the preferences, so changing it also loses the
    // saved value.
    std::string_view key;
    // A pointer to the data member lets the load, refresh and save loops reach each setting
    // through `this->*`, so a new int setting needs only a table row besides its field.
    int RemoteConfigControl::*field;
    int defaultValue;
    // When false, the setting is left out of the defaults given to the service, but it is still
    // loaded, refreshed and saved according to `stored`.
    bool givenAsDefault;
    Stored stored;
    // The value written when `stored` is kFixed.
    int fixedValue;
};

constexpr std::string_view kThresholdKey = "taichi_threshold";
constexpr float kThresholdDefault = 0.1f;

// In the order the fields are refreshed from the service (the threshold, a float, comes third).
constexpr std::array kIntSettings = {
    IntSetting{"fullads_enable", &RemoteConfigControl::fullads_enable, 1, true, Stored::kFixed, 1},
    IntSetting{"ads_interval", &RemoteConfigControl::ads_interval, 20, true, Stored::kFetched, 0},
    IntSetting{"ui_snow", &RemoteConfigControl::ui_snow, 1, true, Stored::kFetched, 0},
    IntSetting{"ads_interval_ios", &RemoteConfigControl::ads_interval_ios, 20, false, Stored::kFetched, 0},
    IntSetting{"banner_enable", &RemoteConfigControl::banner_enable, 1, true, Stored::kFixed, 1},
    IntSetting{"backads_enable", &RemoteConfigControl::backads_enable, 0, true, Stored::kFixed, 0},
    IntSetting{"startapp_enable", &RemoteConfigControl::startapp_enable, 1, true, Stored::kFetched, 0},
    IntSetting{"time_load_startapp", &RemoteConfigControl::time_load_startapp, 6, true, Stored::kFetched, 0},
    IntSetting{"level_noads", &RemoteConfigControl::level_noads, 2, true, Stored::kFetched, 0},
    IntSetting{"rate_show_first", &RemoteConfigControl::rate_show_first, 1, true, Stored::kNever, 0},
    IntSetting{"rate_show_again", &RemoteConfigControl::rate_show_again, 2, true, Stored::kNever, 0},
};
// An index into `kIntSettings`: the threshold is read just before entry 2, `ui_snow`. It has to
// stay below the table's size, or the refresh loop would never reach it.
constexpr std::size_t kThresholdPosition = 2;

platform::RemoteSettings* Service() {
    return platform::Services::remote;
}

std::string TimeText(std::chrono::system_clock::time_point point) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(point);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // The formatted text takes 23 characters and a terminator for a four-digit year, so 32 leaves
    // room.
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text.data();
}

}  // namespace

void RemoteConfigControl::Awake() {
    instance = this;
}

void RemoteConfigControl::Start() {
    // Returning here also skips `LoadData`, so saved values are not read and the fields keep what
    // they were constructed with.
    if (Service() == nullptr) {
        engine::Debug::LogError(
            "RemoteConfigControl: no remote settings service; built-in defaults are used");
        return;
    }
    Service()->CheckDependencies(
        [self = engine::Ref<RemoteConfigControl>(this)](platform::DependencyStatus status) {
            if (self) self->OnDependencies(status);
        });
}

void RemoteConfigControl::OnDestroy() {
    // Clears the pointer only if it still names this object, so a newer component that has
    // registered in the meantime is kept.
    if (instance.Get() == this) instance = nullptr;
}

void RemoteConfigControl::OnDependencies(platform::DependencyStatus status) {
    // Recorded before the test, so a failed status can be read afterwards too.
    dependencyStatus = status;
    if (status != platform::DependencyStatus::kAvailable) {
        engine::Debug::LogError("Could not resolve all remote settings dependencies: {}",
                                platform::DependencyStatusName(status));
        return;
    }
    InitializeOrvane();
    // These flags say that the defaults are in place, not that remote values have arrived; the
    // fetch may still be running. Either object may be absent, hence the checks.
    if (TrackerController* tracker = TrackerController::Instance()) tracker->orvaneIsReady = true;
    if (DataManager* data = DataManager::Instance.Get()) data->orvaneIsReady = true;
}

void RemoteConfigControl::InitializeOrvane() {
    // Has to come before the defaults are built, because they are taken from the fields. If an
    // `ads_interval` of 30 was saved earlier, the service is given 30 rather than the built-in 20.
    LoadData();
    std::map<std::string, platform::RemoteDefault> defaults;
    for (const IntSetting& setting : kIntSettings) {
        if (setting.givenAsDefault)
            defaults.emplace(setting.key, static_cast<long long>(this->*setting.field));
    }
    defaults.emplace(kThresholdKey, taichi_threshold);
    Service()->SetDefaults(defaults);
    engine::Debug::LogDebug("RemoteConfig configured and ready!");
    isOrvaneInitialized = true;
    FetchDataAsync();
}

void RemoteConfigControl::FetchDataAsync() {
    engine::Debug::LogDebug("Fetching data...");
    Service()->FetchAsync(std::chrono::seconds(0),
                          [self = engine::Ref<RemoteConfigControl>(this)](platform::FetchTaskState task) {
                              if (self) self->FetchComplete(task);
                          });
}

void RemoteConfigControl::FetchComplete(platform::FetchTaskState task) {
    // This switch only logs how the task ended; what happens next depends on the status read from
    // `Info()` below.
    switch (task) {
        case platform::FetchTaskState::kCanceled:
            engine::Debug::LogDebug("Fetch canceled.");
            break;
        case platform::FetchTaskState::kFaulted:
            engine::Debug::LogDebug("Fetch encountered an error.");
            break;
        case platform::FetchTaskState::kCompleted:
            engine::Debug::LogDebug("Fetch completed successfully!");
            break;
    }
    const platform::FetchInfo info = Service()->Info();
    switch (info.lastFetchStatus) {
        case platform::LastFetchStatus::kSuccess:
            // The values are read once activation has finished, not before: they would still be the old ones.
            Service()->ActivateAsync([self = engine::Ref<RemoteConfigControl>(this), info](bool) {
                if (!self) return;
                engine::Debug::LogDebug("Remote data loaded and ready (last fetch time {}).",
                                        TimeText(info.fetchTime));
                self->RefrectProperties();
            });
            break;
        case platform::LastFetchStatus::kFailure:
            if (info.lastFetchFailureReason == platform::FetchFailureReason::kThrottled) {
                engine::Debug::LogDebug("Fetch throttled until {}", TimeText(info.throttledEndTime));
            } else if (info.lastFetchFailureReason == platform::FetchFailureReason::kError) {
                engine::Debug::LogDebug("Fetch failed for unknown reason");
            }
            break;
        case platform::LastFetchStatus::kPending:
            engine::Debug::LogDebug("Latest Fetch call still pending.");
            break;
    }
    // Runs whatever the outcome was. After a successful fetch, activation may still be pending, so
    // a listener that needs the new values should check `isDataFetched`.
    if (OnFetchDone) OnFetchDone();
}

void RemoteConfigControl::RefrectProperties() {
    for (std::size_t i = 0; i < kIntSettings.size(); ++i) {
        if (i == kThresholdPosition) taichi_threshold = ActiveFloat(kThresholdKey, taichi_threshold);
        const IntSetting& setting = kIntSettings[i];
        // The present value is passed as the fallback, so an unusable remote value leaves the
        // setting as it was.
        this->*setting.field = ActiveInt(setting.key, this->*setting.field);
    }
    if (DataManager* data = DataManager::Instance.Get()) data->loadRemoveConfigSuccess = true;
    SaveData();
    engine::Debug::LogDebug("OnRemoteDone {} --", fullads_enable);
    // Set last, after the fields have been refreshed and saved.
    isDataFetched = true;
}

// Converts a remote number to a setting: 12.9 gives 12, 3e9 is limited to 2147483647, and -5 keeps
// the current value. A value such as -0.5 loses its fraction first and gives 0.
int RemoteConfigControl::ActiveInt(std::string_view key, int current) const {
    const double value = Service()->GetValue(key);
    // Tested first because comparisons with NaN are false, so it would slip past both range checks
    // and reach the cast.
    if (std::isnan(value)) {
        engine::Debug::LogWarning("remote settings: \"{}\" is not a number; keeping {}", key, current);
        return current;
    }
    // Dropping the fraction of a value outside the int range is undefined, so it is brought inside first.
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    double whole = std::trunc(value);
    if (whole > kMax || whole < kMin) {
        // A value below the range is raised to the int minimum here, then refused as negative
        // below, so it logs two warnings and keeps the current value.
        whole = whole > kMax ? kMax : kMin;
        engine::Debug::LogWarning("remote settings: \"{}\" = {} is outside the int range; using {}", key,
                                  value, static_cast<int>(whole));
    }
    // Every setting is a switch, a count or seconds: a negative one is a publishing mistake.
    if (whole < 0.0) {
        engine::Debug::LogWarning("remote settings: \"{}\" = {} is negative; keeping {}", key, value,
                                  current);
        return current;
    }
    return static_cast<int>(whole);
}

float RemoteConfigControl::ActiveFloat(std::string_view key, float current) const {
    const double value = Service()->GetValue(key);
    const auto rounded = static_cast<float>(value);
    // Both forms are tested because a value such as 1e39 is finite as a double but too large for a
    // float. Unlike `ActiveInt`, an oversized value is refused rather than limited.
    if (!std::isfinite(value) || !std::isfinite(rounded) || rounded < 0.0f) {
        engine::Debug::LogWarning("remote settings: \"{}\" = {} is not a usable amount; keeping {}", key,
                                  value, current);
        return current;
    }
    return rounded;
}

void RemoteConfigControl::SaveData() {
    // Switches that a fetch may turn off for one run, but never for the next start.
    for (const IntSetting& setting : kIntSettings) {
        // If a fetch sets `fullads_enable` to 0, the field is 0 for this run but 1 is stored, so
        // the next start loads 1. `backads_enable` works the other way round and returns to 0.
        if (setting.stored == Stored::kFixed) PlayerPrefs::SetInt(setting.key, setting.fixedValue);
        // A `kNever` setting matches neither test: a fetched value applies to this run but is not
        // written.
        if (setting.stored == Stored::kFetched) PlayerPrefs::SetInt(setting.key, this->*setting.field);
    }
    PlayerPrefs::SetFloat(kThresholdKey, taichi_threshold);
}

void RemoteConfigControl::LoadData() {
    for (const IntSetting& setting : kIntSettings) {
        // The table's default applies when no value is stored. `SaveData` does not write the two
        // `rate_show` settings, so they start from their defaults unless something else has stored
        // their keys.
        this->*setting.field = PlayerPrefs::GetInt(setting.key, setting.defaultValue);
    }
    taichi_threshold = PlayerPrefs::GetFloat(kThresholdKey, kThresholdDefault);
}

}  // namespace game
