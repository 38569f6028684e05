#pragma once

#include <functional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/core/dependency_status.h"
#include "platform/remote/remote_settings.h"

namespace game {

// The remotely tunable settings: ad switches and pacing, the revenue threshold, the rate prompt's
// thresholds and a few carried switches. Starts from the values stored by the last run, fetches fresh
// ones once per run, and keeps the last fetched values in the preference storage. Readers take the
// fields when they need them; nothing is pushed.
class RemoteConfigControl : public engine::Component {
public:
    static inline engine::Ref<RemoteConfigControl> instance;

    std::function<void()> OnFetchDone;
    bool isDataFetched = false;
    int fullads_enable = 1;
    int banner_enable = 1;
    int backads_enable = 0;
    int startapp_enable = 1;
    int ads_interval = 20;
    int ads_interval_ios = 20;
    int ui_snow = 1;
    float taichi_threshold = 0.1f;
    int rate_show_first = 1;
    int rate_show_again = 2;
    int time_load_startapp = 6;
    int level_noads = 2;
    bool isOrvaneInitialized = false;
    platform::DependencyStatus dependencyStatus = platform::DependencyStatus::kUnavailableOther;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void InitializeOrvane();
    void FetchDataAsync();
    void FetchComplete(platform::FetchTaskState task);
    void RefrectProperties();
    void SaveData();
    void LoadData();

private:
    void OnDependencies(platform::DependencyStatus status);
    // The active value of an int setting, or the field's current value when the fetched one is unusable.
    int ActiveInt(std::string_view key, int current) const;
    float ActiveFloat(std::string_view key, float current) const;
};

}  // namespace game
