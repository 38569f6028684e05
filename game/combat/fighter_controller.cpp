#include "game/combat/fighter_controller.h"
