#pragma once

#include <string_view>

namespace platform {

// What a service's readiness check reports; only kAvailable means the service can be used.
enum class DependencyStatus {
    kAvailable,
    kUnavailableDisabled,
    kUnavailableInvalid,
    kUnavailableMissing,
    kUnavailablePermission,
    kUnavailableUpdating,
    kUnavailableUpdaterequired,
    kUnavailableOther,
};

// The status's name as the service reports it ("Available", "UnavailableOther", ...).
std::string_view DependencyStatusName(DependencyStatus status);

}  // namespace platform
