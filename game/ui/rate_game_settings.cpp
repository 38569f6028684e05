#include "game/ui/rate_game_settings.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/core/debug.h"

namespace game {

namespace {

void ReportOutOfRange(const std::filesystem::path& file, std::string_view member, std::string_view expected) {
    engine::Debug::LogError("RateGameSettingsData: {}: '{}' must be {}; the built-in value is used",
                            file.string(), member, expected);
}

// Values of the right type that still make no sense go back to their built-in value.
void CheckConditions(const std::filesystem::path& file, std::string_view name, DisplayConditions& read,
                     const DisplayConditions& builtIn) {
    const std::string prefix(name);
    if (read.minSessiosnCount < 0) {
        ReportOutOfRange(file, prefix + ".minSessiosnCount", "0 or more");
        read.minSessiosnCount = builtIn.minSessiosnCount;
    }
    if (read.minCustomEvents < 0) {
        ReportOutOfRange(file, prefix + ".minCustomEvents", "0 or more");
        read.minCustomEvents = builtIn.minCustomEvents;
    }
    if (read.gamePlayTime < 0) {
        ReportOutOfRange(file, prefix + ".gamePlayTime", "0 or more minutes");
        read.gamePlayTime = builtIn.gamePlayTime;
    }
    if (!std::isfinite(read.realTime) || read.realTime < 0.0f) {
        ReportOutOfRange(file, prefix + ".realTime", "0 or more hours");
        read.realTime = builtIn.realTime;
    }
}

}  // namespace

std::unique_ptr<RateGameSettings> RateGameSettings::FromFile(const std::filesystem::path& file) {
    auto settings = std::make_unique<RateGameSettings>();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Debug::LogError("RateGameSettingsData: {} cannot be read; the built-in settings are used",
                                file.string());
        return settings;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Wrong types and unreadable text are reported by the reader, naming the file and the member.
    const engine::JsonResult result = engine::FromJson(text.str(), *settings, file.string());
    if (!result) {
        engine::Debug::LogError(
            "RateGameSettingsData: {} is not a settings object; the built-in settings are used",
            file.string());
        return settings;
    }
    const RateGameSettings builtIn;
    CheckConditions(file, "firstShowSettings", settings->firstShowSettings, builtIn.firstShowSettings);
    CheckConditions(file, "postponeSettings", settings->postponeSettings, builtIn.postponeSettings);
    if (settings->ratePopupType != RatePopupTypes::StarsPopup &&
        settings->ratePopupType != RatePopupTypes::YesNoPopup) {
        ReportOutOfRange(file, "ratePopupType", "0 (stars) or 1 (yes / no)");
        settings->ratePopupType = builtIn.ratePopupType;
    }
    if (settings->minStarsToSend < 1 || settings->minStarsToSend > 5) {
        ReportOutOfRange(file, "minStarsToSend", "1 to 5");
        settings->minStarsToSend = builtIn.minStarsToSend;
    }
    if (settings->ratePopupCanvas.empty()) {
        ReportOutOfRange(file, "ratePopupCanvas", "a template's resource path");
        settings->ratePopupCanvas = builtIn.ratePopupCanvas;
    }
    if (settings->ratePopup.empty()) {
        ReportOutOfRange(file, "ratePopup", "a template's resource path");
        settings->ratePopup = builtIn.ratePopup;
    }
    engine::Debug::LogDebug("RateGameSettingsData: read {}", file.string());
    return settings;
}

}  // namespace game
