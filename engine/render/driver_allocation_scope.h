#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

// The GL driver keeps what it allocates while making contexts, building shaders and compiling draw
// states for the life of the process, then is unloaded at exit; a leak checker would report those
// allocations against every test that draws. Calls into the driver run inside this scope, which hides
// them from the checker in sanitizer builds and is nothing otherwise. For GL back-end code only.
class DriverAllocationScope {
public:
    DriverAllocationScope() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
    ~DriverAllocationScope() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    DriverAllocationScope(const DriverAllocationScope&) = delete;
    DriverAllocationScope& operator=(const DriverAllocationScope&) = delete;
};

}  // namespace engine
