/*
 * Publishes the panel through Instance at Start; before that the reference is empty.
 */
#include "game/combat/panel_fighting.h"

namespace game {

void PanelFighting::Start() {
    Instance = this;
}

}  // namespace game
