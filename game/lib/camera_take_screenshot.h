#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class Texture;
}  // namespace engine

namespace game {

// Renders one camera into an enlarged picture, optionally on a transparent background, and saves it as
// PNG in the user's pictures folder.
class CameraTakeScreenShot final : public engine::Component {
public:
    int UpScale = 4;  // times the camera's pixel size (the screen's)
    bool AlphaBackground = true;
    engine::Ref<engine::Camera> cameraMain;

    // The camera's view without the interface; rows bottom to top. nullptr, after a message, without a
    // camera, a renderer or a positive UpScale.
    std::shared_ptr<engine::Texture> Screenshot();
    // Writes SS-yyyy.MM.dd.HH.mm.ss.png (local time) into PicturesFolder(); a name already taken gets
    // -2, -3, ... so an earlier picture is never replaced. The file written, or nothing after a message.
    std::optional<std::filesystem::path> SaveScreenshot();

    // The desktop's pictures folder by the XDG user-dirs rules: $XDG_PICTURES_DIR, else its entry in
    // user-dirs.dirs (under $XDG_CONFIG_HOME or ~/.config), else $HOME/Pictures. Without HOME the path
    // is relative to the working folder.
    static std::filesystem::path PicturesFolder();
};

}  // namespace game
