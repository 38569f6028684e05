#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/named_operation.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

// The star rating popup: five stars (children of `starsHolder`, named prefix_index with a 0-based index,
// each with its lit picture as child 0), Send, Not now and Never.
class StarsPopup : public engine::Component {
public:
    engine::Ref<engine::Text> mainText;
    engine::Ref<engine::Text> sendButton;
    engine::Ref<engine::Text> notNowButton;
    engine::Ref<engine::Text> neverButton;
    engine::Ref<engine::Transform> starsHolder;
    engine::Ref<engine::Button> send;
    bool openUrl = false;

    // Binds the buttons and stars: a template's listeners are not copied with it.
    void Awake() override;
    void Start() override;

    void StarClicked(engine::GameObject& star);
    void SendButtonClick();
    void NotNowButton();
    void NeverButton();
    void ClosePopup();
    void CloseEvent();

    std::span<const engine::NamedOperation> NamedOperations() const override;

    // The number after the first underscore of a star's name; empty when there is none.
    static std::optional<int> StarIndex(std::string_view name);

private:
    // Only the first choice counts: a second tap while the popup closes must not load a second scene.
    bool TakeChoice();

    bool choiceMade_ = false;
};

}  // namespace game
