#pragma once

#include <memory>

#include "game/ui/rate_game_settings.h"

namespace content {

// The rate prompt's settings from kRateSettingsFile through LoadContentFile: a broken override gives way to
// the built-in file; when that is broken too (reported as fatal) the values built into the code are used.
std::unique_ptr<game::RateGameSettings> LoadRateSettings();

}  // namespace content
