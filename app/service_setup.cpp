/*
 * Builds the services of one run and publishes them through the static pointers of
 * platform::Services. The ad settings are loaded first, because both the ad network and the
 * published ad units use them. Parts then makes the services and registers them with its loop, and
 * only after that are the pointers set. Teardown runs backwards: the pointers are cleared, then
 * Parts unregisters and destroys the services.
 */
#include "app/service_setup.h"

#include <optional>
#include <string>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/analytics/sqlite_analytics.h"
#include "platform/core/service_loop.h"
#include "platform/core/services.h"
#include "platform/device/system_device.h"
#include "platform/device/toast_overlay.h"
#include "platform/net/service_settings.h"
#include "platform/remote/document_remote_settings.h"

namespace app {

namespace {

constexpr const char* kSettingsFile = "settings.json";
constexpr const char* kAdsFile = "ads.json";

// A source given in the options wins over the one in the settings.
std::optional<std::string> RemoteSource(const Options& options, const platform::ServiceSettings& settings) {
    if (options.remoteSource) return options.remoteSource;
    return settings.remoteUrl;
}

}  // namespace

// In the order they depend on each other: the overlays and the device outlive the network that uses them.
struct ServiceSetup::Parts {
    Parts(const Options& options, const std::filesystem::path& dataDir, engine::Engine& engine,
          bool deterministic, bool overlays, uint32_t seed, const platform::AdSettings& adSettings,
          const platform::ServiceSettings& settings)
        : loop(engine, deterministic),
          device(dataDir, options.offline, overlays ? &toasts : nullptr),
          remote(RemoteSource(options, settings)),
          analytics(dataDir, settings.analyticsUrl.value_or("")),
          ads(adSettings, device, seed, overlays ? &adOverlay : nullptr) {
        // The loop is handed objects owned by Parts, so the destructor must take them out again
        // while they still exist.
        loop.Add(remote);
        loop.Add(analytics);
        loop.Add(ads);
    }
    ~Parts() {
        loop.Remove(ads);
        loop.Remove(analytics);
        loop.Remove(remote);
    }
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    platform::ToastOverlay toasts;
    platform::AdOverlay adOverlay;
    // Declared before the services, so it is still alive when they are destroyed.
    platform::ServiceLoop loop;
    platform::SystemDevice device;
    platform::DocumentRemoteSettings remote;
    platform::SqliteAnalytics analytics;
    platform::SimulatedAdNetwork ads;
};

ServiceSetup::ServiceSetup(const Options& options, const std::filesystem::path& dataDir,
                           engine::Engine& engine, bool deterministic, bool overlays, uint32_t seed)
    : adSettings_(platform::LoadAdSettings(options.adsFile.value_or(dataDir / kAdsFile))) {
    // Settings passed in the options replace the settings file, which is then not read at all.
    const platform::ServiceSettings settings = options.serviceSettings
                                                   ? *options.serviceSettings
                                                   : platform::LoadServiceSettings(dataDir / kSettingsFile);
    parts_ = std::make_unique<Parts>(options, dataDir, engine, deterministic, overlays, seed, adSettings_,
                                     settings);
    platform::Services::ads = &parts_->ads;
    platform::Services::remote = &parts_->remote;
    platform::Services::analytics = &parts_->analytics;
    platform::Services::device = &parts_->device;
    // Points into adSettings_, a member declared before parts_ and so destroyed after it.
    platform::Services::adUnits = &adSettings_.ids;
}

// This body runs before the members are destroyed, so no published pointer outlives its service.
ServiceSetup::~ServiceSetup() {
    platform::Services::ads = nullptr;
    platform::Services::remote = nullptr;
    platform::Services::analytics = nullptr;
    platform::Services::device = nullptr;
    platform::Services::adUnits = nullptr;
}

}  // namespace app
