#pragma once

#include "app/options.h"

namespace app {

// Runs the game as the options ask: in a window (falling back to headless without a display),
// headless, or rendering one frame to a PNG. Returns the process exit code.
int RunGame(const Options& options);

}  // namespace app
