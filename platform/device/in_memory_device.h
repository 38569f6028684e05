#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/device/device.h"

namespace platform {

// A device whose state a test sets, recording the toasts and links the game asked for.
class InMemoryDevice : public Device {
public:
    bool IsNetworkReachable() const override { return reachable; }
    const std::string& DeviceUniqueIdentifier() const override { return id; }
    void ShowToast(std::string_view text) override { toasts.emplace_back(text); }
    bool OpenUrl(std::string_view url) override {
        openedUrls.emplace_back(url);
        return true;
    }

    bool reachable = true;
    std::string id = "0123456789abcdef0123456789abcdef";
    std::vector<std::string> toasts;
    std::vector<std::string> openedUrls;
};

}  // namespace platform
