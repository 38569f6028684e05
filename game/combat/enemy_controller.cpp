#include "game/combat/enemy_controller.h"
