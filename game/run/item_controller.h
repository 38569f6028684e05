#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/run/gate_types.h"

namespace engine {
class TextLabel3D;
}

namespace game {

// A time gate on the track (its object is tagged "Item"). Child 0 is the portal, which takes the good or
// bad material; the portal's children 0 and 1 carry the value label and the unit label.
class ItemController : public engine::Component {
public:
    // Set in the template.
    TypeCalculate typeCalculate = TypeCalculate::Plus;
    TypeTimeUnit typeTimeUnit = TypeTimeUnit::Year;
    TypeMotion typeMotion = TypeMotion::Static;
    glm::vec3 dirMotion{1.0f, 0.0f, 0.0f};
    // Set in the template in its unit; whole years once the gate is set up.
    int totalTime = 0;
    engine::Ref<engine::TextLabel3D> textTime;
    engine::Ref<engine::TextLabel3D> textUnit;

    void Start() override;
    // Sliding gates swing between x = -0.75 and 0.75 at 1 unit a second.
    void Update() override;

    void SetItemValue();
    std::string GetTypeCalculateSign() const;
    // Months to whole years; SetItemValue's last step, on its own.
    void ConvertTime();
};

}  // namespace game
