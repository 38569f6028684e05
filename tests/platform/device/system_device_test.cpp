/*
 * Covers the device id file, the filter on links, reachability and toasts of SystemDevice, with
 * files kept in a temporary folder per process. The id tests build a new device for each question,
 * so an id that stays the same can only have come from disk. Failures that the device handles by
 * itself are checked through the captured log, while the caller still gets a usable id.
 */
#include "platform/device/system_device.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/log_capture.h"
#include "platform/device/toast_overlay.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class SystemDeviceTest : public ::testing::Test {
protected:
    SystemDeviceTest() { fs::create_directories(dir_); }
    ~SystemDeviceTest() override {
        // The overload with an error code doesn't throw on a failed delete, which would end the
        // process from inside a destructor.
        std::error_code error;
        fs::remove_all(dir_, error);
    }

    // Gives an empty string for a file that doesn't exist, so a comparison with expected content
    // fails instead of throwing.
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // The process id keeps test runs at the same time apart. Members are initialised before the
    // constructor body, so the path is ready when the folder is created there.
    fs::path dir_ = fs::temp_directory_path() / ("system_device_test_" + std::to_string(::getpid()));
};

TEST_F(SystemDeviceTest, TheDeviceIdIsMadeOnceAndKept) {
    const std::string first = SystemDevice(dir_, true).DeviceUniqueIdentifier();
    EXPECT_TRUE(SystemDevice::IsDeviceIdForm(first)) << first;
    EXPECT_EQ(SystemDevice(dir_, true).DeviceUniqueIdentifier(), first);
    // The newline belongs to the file, not to the id that callers get.
    EXPECT_EQ(Read(dir_ / "device_id"), first + "\n");
    // Another install makes its own.
    EXPECT_NE(SystemDevice(dir_ / "other", true).DeviceUniqueIdentifier(), first);
}

TEST_F(SystemDeviceTest, ABadIdFileIsKeptAsideAndReplaced) {
    struct Case {
        const char* name;
        bool directory;
        std::string content;
    };
    // The binary case passes its length because the content starts with a NUL and would otherwise
    // be empty.
    for (const Case& bad : {Case{"short", false, "abc123"}, Case{"upper case", false, std::string(32, 'A')},
                            Case{"binary", false, std::string("\0\1\2", 3)}, Case{"a folder", true, ""}}) {
        SCOPED_TRACE(bad.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (bad.directory) {
            // The entry inside makes the folder one that a plain remove would refuse, and lets the
            // test see that it was moved whole.
            fs::create_directories(dir_ / "device_id" / "inside");
        } else {
            std::ofstream(dir_ / "device_id", std::ios::binary) << bad.content;
        }
        // One earlier file is already aside: the next free name is taken.
        std::ofstream(dir_ / "device_id.unreadable-1") << "older";
        engine::testing::LogCapture log;
        const std::string id = SystemDevice(dir_, true).DeviceUniqueIdentifier();
        EXPECT_TRUE(SystemDevice::IsDeviceIdForm(id));
        EXPECT_EQ(Read(dir_ / "device_id"), id + "\n");
        EXPECT_EQ(Read(dir_ / "device_id.unreadable-1"), "older");
        // The number 1 is taken, so the bad file has to become number 2 and the older one must
        // keep its content.
        const fs::path aside = dir_ / "device_id.unreadable-2";
        ASSERT_TRUE(fs::exists(aside));
        if (bad.directory) {
            EXPECT_TRUE(fs::exists(aside / "inside"));
        } else {
            EXPECT_EQ(Read(aside), bad.content);
        }
        EXPECT_NE(log.Text().find("[error]"), std::string::npos);
        EXPECT_NE(log.Text().find((dir_ / "device_id").string()), std::string::npos);
    }
}

TEST_F(SystemDeviceTest, AFolderThatCannotBeWrittenKeepsTheIdInMemoryWithOneError) {
    // Under a plain file no folder can be made, whoever runs the test.
    std::ofstream(dir_ / "plain") << "x";
    engine::testing::LogCapture log;
    // The parent is a plain file, so creating the data folder fails and the id can't be saved.
    const SystemDevice device(dir_ / "plain" / "data", true);
    EXPECT_TRUE(SystemDevice::IsDeviceIdForm(device.DeviceUniqueIdentifier()));
    const std::string text = log.Text();
    size_t errors = 0;
    for (size_t at = text.find("[error]"); at != std::string::npos; at = text.find("[error]", at + 1))
        ++errors;
    EXPECT_EQ(errors, 1u) << text;
}

TEST_F(SystemDeviceTest, OnlyHttpsAndStoreLinksWithoutSpacesOrControlsAreOpened) {
    struct Case {
        std::string url;
        bool openable;
    };
    // The scheme is matched in either case, but something must follow it, and a leading space or
    // dash is refused. The NUL case gives length 21: the 20 characters of the link plus the NUL,
    // which a plain literal would have lost.
    const Case cases[] = {
        {"https://example.org/epoch-dash", true},
        {"HTTPS://example.org", true},
        {"market://details?id=org.example.game", true},
        {"itms-apps://apps.example.org/app/id123", true},
        {"http://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nrm", false},
        {"https://example.org/\t", false},
        {std::string("https://example.org/\0x", 21), false},
        {"https://example.org/\x7f", false},
        {" https://example.org", false},
        {"-https://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemDevice::IsOpenableUrl(c.url), c.openable) << c.url;

    // A refused link is said so, and never reaches the opener.
    engine::testing::LogCapture log;
    SystemDevice device(dir_, true);
    // The newline is there for the log check below: the refused link is logged, but its text must
    // not begin a line of its own.
    EXPECT_FALSE(device.OpenUrl("file:///etc/passwd\nforged line"));
    EXPECT_NE(log.Text().find("refused"), std::string::npos);
    EXPECT_EQ(log.Text().find("\nforged"), std::string::npos) << "a link cannot add a log line";
}

TEST_F(SystemDeviceTest, AnOfflineRunIsNeverReachableAndHeadlessToastsGoToTheLog) {
    SystemDevice offline(dir_, true);
    EXPECT_FALSE(offline.IsNetworkReachable());
    // Whatever this machine has, asking twice gives one answer and never fails.
    SystemDevice online(dir_, false);
    // Compares two answers with each other and not with a fixed value, since the machine may or
    // may not have a network.
    EXPECT_EQ(online.IsNetworkReachable(), online.IsNetworkReachable());

    engine::testing::LogCapture log;
    offline.ShowToast("Saved!");
    EXPECT_NE(log.Text().find("[info] toast: Saved!"), std::string::npos) << log.Text();
}

// What the device hands the window.
class RecordingToasts : public ToastPresenter {
public:
    // Copies the text into a string, because the view needn't stay valid after the call.
    void Show(std::string_view text) override { shown.emplace_back(text); }
    std::vector<std::string> shown;
};

TEST_F(SystemDeviceTest, WithAPresenterToastsGoOnScreen) {
    RecordingToasts toasts;
    engine::testing::LogCapture log;
    // The device gets a plain pointer, so the presenter is declared first and outlives it.
    SystemDevice device(dir_, true, &toasts);
    device.ShowToast("Level 3 unlocked");
    EXPECT_EQ(toasts.shown, std::vector<std::string>{"Level 3 unlocked"});
    // A toast goes either to the presenter or to the log, not to both.
    EXPECT_EQ(log.Text().find("toast:"), std::string::npos);
}

}  // namespace
}  // namespace platform
