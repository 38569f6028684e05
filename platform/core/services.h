#pragma once

namespace platform {

class AdNetwork;
class AnalyticsService;
class Device;
class RemoteSettings;
struct AdUnitIds;

// The services the game reaches, set by the app (or a test) before the first scene and owned elsewhere.
// A missing one reads as null: the game's front logs once and carries on without it.
struct Services {
    static inline AdNetwork* ads = nullptr;
    static inline RemoteSettings* remote = nullptr;
    static inline AnalyticsService* analytics = nullptr;
    static inline Device* device = nullptr;
    // The operator's ad identifiers; secrets, never logged or shown.
    static inline const AdUnitIds* adUnits = nullptr;
};

}  // namespace platform
