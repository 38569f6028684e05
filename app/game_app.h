#pragma once

#include <functional>
#include <string>

#include "app/options.h"

namespace app {

// Runs the game as the options ask: in a window (falling back to headless without a display),
// headless, or rendering one frame to a PNG. Returns the process exit code.
int RunGame(const Options& options);

#if defined(__EMSCRIPTEN__)
// Starts the game in the page's canvas and returns at once; the browser runs its frames from then on.
// `say` hears where play stands (content::PlayReport). False, logged, when the page cannot draw.
bool StartInBrowser(const Options& options, const std::function<void(const std::string&)>& say);
#endif

}  // namespace app
