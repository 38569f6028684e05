/*
 * Checks that a screenshot has the screen's size times a scale, that its background can be
 * transparent without changing the camera, and that saved shots get dated names in the user's
 * pictures folder. The fixture supplies a camera and a shooter on a small screen. Folder and file
 * name depend on environment variables and on a clock, which the tests replace. Since these and
 * the screen size are process-wide, they are set back afterwards.
 */
#include "game/lib/camera_take_screenshot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/engine_fixture.h"
#include "common/log_capture.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "game/progress/date_time_text.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sets an environment variable (or clears it, for nothing) and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied into a string at once, because the pointer from getenv may
        // become invalid when the variable is set again.
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    // An empty old_ means the variable did not exist before, so it is removed again rather than
    // set to an empty text.
    ~ScopedEnv() { Set(old_); }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
        // Makes the C library read TZ again; without it a changed zone might not reach local time
        // conversions.
        tzset();
    }

    const char* name_;
    std::optional<std::string> old_;
};

// A fresh folder per test under the system's temporary folder.
fs::path FreshFolder(const std::string& name) {
    // The process id keeps test runs that happen at the same time out of each other's folders.
    const fs::path folder =
        fs::temp_directory_path() / ("epoch-dash-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A small screen (the arithmetic is that of a phone's) with one camera and the null renderer.
class CameraTakeScreenShotTest : public engine::testing::EngineTest {
protected:
    CameraTakeScreenShotTest() {
        // With the scale of 4 that the shooter starts with, 27 by 48 becomes a picture of 108 by
        // 192.
        engine::Screen::SetSize(27, 48);
        camera = &engine::GameObject::Create("Camera").AddComponent<engine::Camera>();
        camera->clearColor = {1.0f, 0.0f, 0.0f, 1.0f};
        shooter = &engine::GameObject::Create("Shooter").AddComponent<CameraTakeScreenShot>();
        shooter->cameraMain = camera;
    }
    ~CameraTakeScreenShotTest() override {
        engine::Screen::SetSize(540, 960);
        DateTimeText::SetClock({});
    }

    engine::RenderSystem renderer{engine};
    engine::Camera* camera = nullptr;
    CameraTakeScreenShot* shooter = nullptr;
};

TEST_F(CameraTakeScreenShotTest, ThePictureIsTheScreenTimesUpScale) {
    const auto picture = shooter->Screenshot();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 27 * 4);
    EXPECT_EQ(picture->height, 48 * 4);
}

TEST_F(CameraTakeScreenShotTest, AnAlphaBackgroundIsTransparentAndTheCameraKeepsItsOwn) {
    camera->clearFlags = engine::CameraClearFlags::DepthOnly;
    const auto clear = shooter->Screenshot();
    ASSERT_NE(clear, nullptr);
    // Pixels are stored as four bytes with alpha last, so index 3 is the alpha of the first pixel.
    EXPECT_EQ(clear->pixels[3], 0);
    EXPECT_EQ(camera->clearFlags, engine::CameraClearFlags::DepthOnly);
    EXPECT_EQ(camera->clearColor, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));

    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    // Now the camera's own opaque red is used for clearing: 1.0 becomes 255 in both the red and
    // the alpha byte.
    shooter->AlphaBackground = false;
    const auto opaque = shooter->Screenshot();
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->pixels[0], 255);
    EXPECT_EQ(opaque->pixels[3], 255);
}

TEST_F(CameraTakeScreenShotTest, NoPictureWithoutACameraOrWithoutAScale) {
    engine::testing::LogCapture capture;
    shooter->UpScale = 0;
    EXPECT_EQ(shooter->Screenshot(), nullptr);
    // The scale is valid again, so the missing camera is the only reason left for the failures
    // below.
    shooter->UpScale = 4;
    shooter->cameraMain.Reset();
    EXPECT_EQ(shooter->Screenshot(), nullptr);
    EXPECT_EQ(shooter->SaveScreenshot(), std::nullopt);
    EXPECT_NE(capture.Text().find("without a camera"), std::string::npos);
}

TEST_F(CameraTakeScreenShotTest, ShotsWithinOneSecondGetNumberedNamesAndNeverReplaceEachOther) {
    const fs::path folder = FreshFolder("shots") / "Pictures" / "Shots";  // missing folders are made
    ScopedEnv pictures("XDG_PICTURES_DIR", folder.string());
    // The file name is made from local time; with UTC as the zone it shows the same hour as the
    // fixed clock on any machine.
    ScopedEnv zone("TZ", "UTC");
    // 2024-03-03 14:05:09 UTC.
    DateTimeText::SetClock([] { return std::chrono::system_clock::time_point{1709474709s}; });

    const auto first = shooter->SaveScreenshot();
    // A different scale makes the two files distinguishable: had the second shot replaced the
    // first, the width read back below would be 27 instead of 108.
    shooter->UpScale = 1;
    const auto second = shooter->SaveScreenshot();

    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, folder / "SS-2024.03.03.14.05.09.png");
    EXPECT_EQ(*second, folder / "SS-2024.03.03.14.05.09-2.png");
    const auto kept = engine::LoadPng(*first);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->width, 27 * 4);
    // Two levels up from Pictures/Shots is the fresh folder itself.
    fs::remove_all(folder.parent_path().parent_path());
}

TEST(PicturesFolderTest, FollowsTheUserDirsRules) {
    const fs::path home = FreshFolder("home");
    const fs::path config = home / "config";
    fs::create_directories(config);
    ScopedEnv homeVar("HOME", home.string());
    ScopedEnv configVar("XDG_CONFIG_HOME", config.string());
    ScopedEnv picturesVar("XDG_PICTURES_DIR", std::nullopt);
    // Opening the stream empties the file, so one case leaves nothing to the next, and the
    // temporary stream closes at the end of the statement, before the file is read.
    const auto writeDirs = [&](const std::string& text) { std::ofstream(config / "user-dirs.dirs") << text; };

    EXPECT_EQ(CameraTakeScreenShot::PicturesFolder(), home / "Pictures");  // no user-dirs.dirs

    struct Case {
        const char* dirs;
        fs::path folder;
    };
    // The first case shows that a commented line and other keys are skipped and $HOME is expanded.
    // The second allows leading blanks, and the last shows that a longer key with the same
    // beginning does not count.
    const Case cases[] = {
        {"# "
         "XDG_PICTURES_DIR=\"/not/this\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/"
         "Bilder\"\n",
         home / "Bilder"},
        {"  XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", home},
        // Relative entries are not allowed by the rules, so the default stands.
        {"XDG_PICTURES_DIR=\"photos\"\n", home / "Pictures"},
        {"XDG_PICTURES_DIRS=\"/srv/other\"\n", home / "Pictures"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.dirs);
        writeDirs(each.dirs);
        EXPECT_EQ(CameraTakeScreenShot::PicturesFolder(), each.folder);
    }

    // The variable wins over the file and the default. This guard is destroyed before picturesVar,
    // so the original value is the last one restored.
    ScopedEnv direct("XDG_PICTURES_DIR", "/tmp/direct");
    EXPECT_EQ(CameraTakeScreenShot::PicturesFolder(), fs::path("/tmp/direct"));
    fs::remove_all(home);
}

}  // namespace
}  // namespace game::testing
