#pragma once

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/services/ads_manager.h"
#include "game/services/tracker_controller.h"
#include "platform/ads/in_memory_ad_network.h"
#include "platform/analytics/in_memory_analytics.h"
#include "platform/core/service_loop.h"
#include "platform/core/services.h"
#include "platform/device/in_memory_device.h"
#include "platform/remote/in_memory_remote_settings.h"

namespace game::testing {

// The four services as in-memory twins, reachable by the game for the life of this object, pumped by a
// deterministic service loop of the test's engine. Declare it after the engine so it goes first.
struct ServiceTwins {
    explicit ServiceTwins(engine::Engine& engine) : loop(engine, true) {
        loop.Add(remote);
        loop.Add(analytics);
        platform::Services::ads = &ads;
        platform::Services::remote = &remote;
        platform::Services::analytics = &analytics;
        platform::Services::device = &device;
        AdsManager::ResetForNewRun();
    }
    ~ServiceTwins() {
        platform::Services::ads = nullptr;
        platform::Services::remote = nullptr;
        platform::Services::analytics = nullptr;
        platform::Services::device = nullptr;
        AdsManager::ResetForNewRun();
    }
    ServiceTwins(const ServiceTwins&) = delete;
    ServiceTwins& operator=(const ServiceTwins&) = delete;

    // A front that already counts the service as ready, as after start-up.
    TrackerController& ReadyTracker() {
        auto& tracker = engine::GameObject::Create("TrackerController").AddComponent<TrackerController>();
        tracker.orvaneIsReady = true;
        return tracker;
    }

    platform::ServiceLoop loop;
    platform::InMemoryRemoteSettings remote;
    platform::InMemoryAnalytics analytics;
    platform::InMemoryAdNetwork ads;
    platform::InMemoryDevice device;
};

}  // namespace game::testing
