/*
 * Renders a camera off screen at a multiple of its size and writes the result as a PNG under a
 * time-stamped name. SaveScreenshot drives the whole path: Screenshot makes the picture,
 * PicturesFolder picks the folder, then the name is built and the file written. A step that fails
 * ends the call with an empty result. The helpers in the unnamed namespace read the environment
 * and the desktop's user-dirs.dirs file, and hold no state between calls. The camera's background
 * settings are changed only for the duration of the render.
 */
#include "game/lib/camera_take_screenshot.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/data_folder.h"
#include "engine/core/debug.h"
#include "engine/render/camera.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "game/progress/date_time_text.h"

namespace game {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr const char* kPicturesKey = "XDG_PICTURES_DIR";
constexpr std::string_view kPicturesEntry = "XDG_PICTURES_DIR=\"";
constexpr std::string_view kHome = "$HOME";

// An unset variable and an empty one count the same, so callers move on to their next choice in
// both cases.
std::optional<fs::path> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return fs::path(value);
}

fs::path Home() {
    return Variable("HOME").value_or(fs::path());
}

// The pictures entry of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/..." or an absolute path in quotes.
std::optional<fs::path> UserDirsEntry() {
    // A relative XDG_CONFIG_HOME is ignored and ~/.config used instead. If the file cannot be
    // opened, the loop below does not run and the result is empty.
    const auto config = Variable("XDG_CONFIG_HOME");
    const fs::path base = config && config->is_absolute() ? *config : Home() / ".config";
    std::ifstream file(base / "user-dirs.dirs");
    for (std::string line; std::getline(file, line);) {
        std::string_view text = line;
        const size_t start = text.find_first_not_of(" \t");
        if (start == std::string_view::npos) continue;
        text.remove_prefix(start);
        // The name, the equals sign and the opening quote must follow each other directly. A line
        // commented out with "#" fails this test too.
        if (!text.starts_with(kPicturesEntry)) continue;
        text.remove_prefix(kPicturesEntry.size());
        const size_t end = text.find('"');
        if (end == std::string_view::npos) continue;
        const std::string_view value = text.substr(0, end);
        // This exact match must come first: it leaves the next test only values longer than
        // "$HOME", so reading the character after it stays in range. "$HOME/Shots" drops six
        // characters and gives Home() / "Shots"; with the slash kept, the join would discard the
        // home path.
        if (value == kHome) return Home();
        if (value.starts_with(kHome) && value[kHome.size()] == '/')
            return Home() / value.substr(kHome.size() + 1);
        // Values such as "$HOMES/x" or "Shots" are not absolute, so the search goes on with the
        // next line.
        if (fs::path(value).is_absolute()) return fs::path(value);
    }
    return std::nullopt;
}

// "SS-2024.03.03.14.05.09", the local time of the shot (fmt prints a system time's fields as they are).
std::string ShotStem() {
    // Only the type changes here: the count of local seconds is relabelled as system time, with no
    // zone conversion.
    const sys_seconds fields{DateTimeText::LocalNow().time_since_epoch()};
    return fmt::format("SS-{:%Y.%m.%d.%H.%M.%S}", fields);
}

// With "S.png" and "S-2.png" present, the result is "S-3.png". The name is only looked up, not
// reserved.
fs::path FreeName(const fs::path& folder, const std::string& stem) {
    fs::path file = folder / (stem + ".png");
    std::error_code error;
    for (int number = 2; fs::exists(file, error); ++number) {
        file = folder / fmt::format("{}-{}.png", stem, number);
    }
    return file;
}

}  // namespace

std::shared_ptr<engine::Texture> CameraTakeScreenShot::Screenshot() {
    engine::Camera* camera = cameraMain.Get();
    engine::RenderSystem* renderer = engine::RenderSystem::Current();
    if (camera == nullptr || renderer == nullptr || UpScale <= 0) {
        engine::Debug::LogError("CameraTakeScreenShot: no picture without {} (UpScale {})",
                                camera == nullptr ? "a camera" : "a renderer", UpScale);
        return nullptr;
    }
    // Both values are saved before the switch below, because the camera itself is modified for the
    // render.
    const engine::CameraClearFlags clearFlags = camera->clearFlags;
    const glm::vec4 clearColor = camera->clearColor;
    if (AlphaBackground) {
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        // Alpha 0 leaves the pixels that nothing is drawn on transparent.
        camera->clearColor = glm::vec4(0.0f);
    }
    auto picture = renderer->RenderToImage(*camera, static_cast<float>(UpScale));
    // The camera goes on drawing the game afterwards, so it gets its own background back too.
    camera->clearFlags = clearFlags;
    camera->clearColor = clearColor;
    return picture;
}

std::optional<fs::path> CameraTakeScreenShot::SaveScreenshot() {
    const auto picture = Screenshot();
    const fs::path folder = PicturesFolder();
    // The picture is tested first, so a failed render does not create the folder.
    if (picture == nullptr || !engine::DataFolder::Ensure(folder)) return std::nullopt;
    const fs::path file = FreeName(folder, ShotStem());
    if (!engine::SavePng(*picture, file)) return std::nullopt;
    engine::Debug::Log("CameraTakeScreenShot: {} x {} written to {}", picture->width, picture->height,
                       file.string());
    return file;
}

fs::path CameraTakeScreenShot::PicturesFolder() {
    if (auto pictures = Variable(kPicturesKey)) return *pictures;
    if (auto entry = UserDirsEntry()) return *entry;
    return Home() / "Pictures";
}

}  // namespace game
