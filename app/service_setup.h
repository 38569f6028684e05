#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/options.h"
#include "platform/ads/ad_settings.h"

namespace engine {
class Engine;
}

namespace app {

// The real services of one run of the game, reachable through platform::Services while this lives:
// the device, remote settings from a file or URL, analytics stored in the data folder, and the simulated
// ad network. Headless, their results reach the game at fixed points of simulated time; with `overlays`
// the ads and toasts are drawn over the game. Make it after the engine and before the first scene; it
// must go before the engine does.
class ServiceSetup {
public:
    ServiceSetup(const Options& options, const std::filesystem::path& dataDir, engine::Engine& engine,
                 bool deterministic, bool overlays, uint32_t seed);
    ~ServiceSetup();
    ServiceSetup(const ServiceSetup&) = delete;
    ServiceSetup& operator=(const ServiceSetup&) = delete;

private:
    struct Parts;
    platform::AdSettings adSettings_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace app
