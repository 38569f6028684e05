#pragma once

#include <span>

#include "engine/core/component.h"
#include "engine/core/named_operation.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace game {

// The yes / no rating popup: a question and up to three buttons, each the parent of its label.
class YesNoPopup : public engine::Component {
public:
    engine::Ref<engine::Text> mainText;
    engine::Ref<engine::Text> yesButtonText;
    engine::Ref<engine::Text> noButtonText;
    engine::Ref<engine::Text> laterButtonText;

    // Binds the buttons: a template's listeners are not copied with it.
    void Awake() override;
    void Start() override;

    void YesButtonClick();
    void NoButtonClick();
    void LaterButtonClick();
    void ClosePopup();
    void CloseEvent();

    std::span<const engine::NamedOperation> NamedOperations() const override;

private:
    // Only the first choice counts: a second tap while the popup closes must not load a second scene.
    bool TakeChoice();

    bool choiceMade_ = false;
};

}  // namespace game
