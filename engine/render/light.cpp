/*
 * Enabled lights register in a list between OnEnable and OnDisable, and main() picks from it by
 * intensity, ignoring colour.
 */
#include "engine/render/light.h"

#include "engine/core/transform.h"
#include "engine/render/enabled_list.h"

namespace engine {

Light* Light::main() {
    return EnabledList<Light>::Best([](const Light& light) { return light.intensity; });
}

glm::vec3 Light::direction() const {
    return transform().forward();
}

void Light::OnEnable() {
    EnabledList<Light>::Add(*this);
}

void Light::OnDisable() {
    EnabledList<Light>::Remove(*this);
}

}  // namespace engine
