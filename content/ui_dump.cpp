/*
 * Turns the interface into a JSON array, one entry per object with a RectTransform, and writes it
 * to a file. DumpInterface collects the widgets and reads their components; WriteInterfaceDump
 * puts the result on disk and logs the outcome.
 */
#include "content/ui_dump.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace content {

namespace {

// Climbs from the object to its root, putting each parent's name in front, as in
// "Canvas/Panel/Button". Siblings that share a name get the same path.
std::string PathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::Transform* up = object.transform().parent(); up != nullptr; up = up->parent()) {
        path = up->gameObject().name() + "/" + path;
    }
    return path;
}

}  // namespace

std::string DumpInterface(engine::Engine& engine) {
    std::vector<engine::GameObject*> widgets;
    engine.FindObjects(
        [](engine::GameObject& object) { return object.GetComponent<engine::RectTransform>() != nullptr; },
        widgets, false);
    nlohmann::json list = nlohmann::json::array();
    for (const engine::GameObject* object : widgets) {
        const auto* rect = object->GetComponent<engine::RectTransform>();
        const auto corners = rect->GetWorldCorners();
        const auto* graphic = object->GetComponent<engine::Graphic>();
        const auto* text = object->GetComponent<engine::Text>();
        const auto* button = object->GetComponent<engine::Button>();
        nlohmann::json entry;
        entry["path"] = PathOf(*object);
        // Null means the object has no Text, which keeps it apart from a Text that is empty;
        // "interactable" does the same for Button.
        entry["text"] = text != nullptr ? nlohmann::json(text->text()) : nlohmann::json(nullptr);
        entry["visible"] = graphic != nullptr && graphic->isActiveAndEnabled() && graphic->color().a > 0.0f;
        entry["interactable"] =
            button != nullptr ? nlohmann::json(button->interactable()) : nlohmann::json(nullptr);
        // Stored as x, y, width, height from two opposite corners: (10, 20) and (110, 60) give
        // [10, 20, 100, 40].
        entry["rect"] = {corners[0].x, corners[0].y, corners[2].x - corners[0].x,
                         corners[2].y - corners[0].y};
        list.push_back(std::move(entry));
    }
    // Texts are the game's own; a broken byte in one must not stop the report.
    return list.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WriteInterfaceDump(engine::Engine& engine, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // A file that did not open skips the walk over the widgets and falls to the error below.
    if (out) out << DumpInterface(engine) << '\n';
    if (!out) {
        engine::Debug::LogError("--dump-ui: cannot write '{}'", file.string());
        return false;
    }
    engine::Debug::Log("interface written to {}", file.string());
    return true;
}

}  // namespace content
