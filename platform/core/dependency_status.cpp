/*
 * Maps each readiness status to a string literal, so the returned view needs no allocation and
 * stays valid for the whole run.
 */
#include "platform/core/dependency_status.h"

namespace platform {

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::kAvailable:
            return "Available";
        case DependencyStatus::kUnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::kUnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::kUnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::kUnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::kUnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::kUnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::kUnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value that matches no enumerator, such as a cast integer; leaving out a
    // default label lets compilers warn about an unhandled enumerator.
    return "UnavailableOther";
}

}  // namespace platform
