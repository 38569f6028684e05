#pragma once

#include <glm/vec2.hpp>
#include <string_view>

namespace engine {
class GameObject;
}

namespace content {

// Taps the interface through the input front, as a finger would: down on one frame, up on the next, so
// buttons see a whole click and nothing reaches them that a player could not do.
class BotFinger {
public:
    // Call first every frame: lifts a finger that went down on the frame before.
    void Step();
    bool busy() const { return down_; }

    void Tap(glm::vec2 screenPoint);
    // Taps the middle of the active, interactable button on the object of that name; false when there is
    // none to tap now.
    bool TapButton(std::string_view objectName);
    bool TapButton(const engine::GameObject& object);
    // Whether such a button is on screen and can be tapped.
    static bool CanTap(std::string_view objectName);

private:
    bool down_ = false;
    glm::vec2 point_{0.0f};
};

}  // namespace content
