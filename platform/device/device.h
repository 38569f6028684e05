#pragma once

#include <string>
#include <string_view>

namespace platform {

// The device the game runs on.
class Device {
public:
    virtual ~Device() = default;

    // True when any network interface other than loopback is up.
    virtual bool IsNetworkReachable() const = 0;
    // Random, made once per install and kept in the data folder; never derived from hardware.
    virtual const std::string& DeviceUniqueIdentifier() const = 0;
    // A short notice over the game that goes by itself and never takes input.
    virtual void ShowToast(std::string_view text) = 0;
    // Opens an https or store link with the desktop's opener; false (and a log line) for anything else.
    virtual bool OpenUrl(std::string_view url) = 0;
};

}  // namespace platform
