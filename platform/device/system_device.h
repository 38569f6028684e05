#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/device/device.h"

namespace platform {

class ToastPresenter;

// The machine the game runs on: reachability from the network interfaces, an install id kept in the
// data folder, toasts on screen (or in the log headless), and links handed to the desktop's opener.
class SystemDevice final : public Device {
public:
    // `forceOffline` makes the network read unreachable whatever the interfaces say (an offline run).
    // `toasts` (null headless: toasts go to the log) must outlive the device.
    SystemDevice(const std::filesystem::path& dataDir, bool forceOffline, ToastPresenter* toasts = nullptr);

    bool IsNetworkReachable() const override;
    const std::string& DeviceUniqueIdentifier() const override { return id_; }
    void ShowToast(std::string_view text) override;
    bool OpenUrl(std::string_view url) override;

    // https, market and itms-apps links with something after the scheme, and no spaces or control
    // characters: the links OpenUrl hands on.
    static bool IsOpenableUrl(std::string_view url);
    // 32 lowercase hexadecimal digits.
    static bool IsDeviceIdForm(std::string_view text);

private:
    static std::string LoadOrMakeId(const std::filesystem::path& dataDir);

    bool forceOffline_;
    ToastPresenter* toasts_;
    std::string id_;
};

}  // namespace platform
