// placeholder
#include "game/ui/rate_game.h"
