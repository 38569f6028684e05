/*
 * Builds the rate prompt's settings by starting from a default object and letting
 * LoadContentFile's callback parse the file's text into it.
 */
#include "content/rate_settings_file.h"

#include "content/content_file.h"
#include "content/rate_popups.h"

namespace content {

std::unique_ptr<game::RateGameSettings> LoadRateSettings() {
    auto settings = std::make_unique<game::RateGameSettings>();
    LoadContentFile(kRateSettingsFile, [&](std::string_view text, const std::string& file) {
        return game::RateGameSettings::Parse(text, file, *settings);
    });
    return settings;
}

}  // namespace content
