#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/storage/json_record.h"

namespace game {

// Caps that keep the prompt's conditions meaningful: a year of minutes or sessions, ten years of hours.
inline constexpr int kMaxRateCount = 1000000;
inline constexpr float kMaxRateHours = 87600.0f;

// When the rate prompt may be shown. A test whose switch is off always passes.
struct DisplayConditions {
    bool useSessionsCount = false;
    int minSessiosnCount = 0;
    bool useCustomEvents = true;
    int minCustomEvents = 1;
    bool useInGameTime = false;
    int gamePlayTime = 0;  // minutes
    bool useRealTime = false;
    float realTime = 0.0f;  // hours

    static constexpr auto Fields() {
        return std::tuple{engine::Field{"useSessionsCount", &DisplayConditions::useSessionsCount},
                          engine::Field{"minSessiosnCount", &DisplayConditions::minSessiosnCount},
                          engine::Field{"useCustomEvents", &DisplayConditions::useCustomEvents},
                          engine::Field{"minCustomEvents", &DisplayConditions::minCustomEvents},
                          engine::Field{"useInGameTime", &DisplayConditions::useInGameTime},
                          engine::Field{"gamePlayTime", &DisplayConditions::gamePlayTime},
                          engine::Field{"useRealTime", &DisplayConditions::useRealTime},
                          engine::Field{"realTime", &DisplayConditions::realTime}};
    }
};

// Which popup the popup template carries.
enum class RatePopupTypes : int { StarsPopup = 0, YesNoPopup = 1 };

// The rate prompt's data asset, the resource "RateGameSettingsData". The two templates are named by
// their resource paths. The values given here are the built-in ones, used wherever the file fails.
struct RateGameSettings {
    DisplayConditions firstShowSettings{false, 0, true, 1, false, 0, false, 0.0f};
    DisplayConditions postponeSettings{false, 0, true, 2, false, 0, false, 0.0f};
    std::string iosAppID;
    std::string googlePlayBundleID = "com.epochdash.game";
    std::string ratePopupCanvas = "Prefabs/RateGame/RatePopupCanvas";
    std::string ratePopup = "Prefabs/RateGame/StarsPopup";
    RatePopupTypes ratePopupType = RatePopupTypes::StarsPopup;
    std::string mainText = "Enjoying Epoch Dash?\nTell us with a rating!";
    std::string yesButton = "Rate now";
    std::string noButton = "No, thanks";
    std::string laterButton = "Later";
    std::string sendButton = "Send";
    std::string notNowButton = "Not now";
    std::string neverButton = "Never";
    int minStarsToSend = 4;
    bool usePlaymaker = false;

    static constexpr auto Fields() {
        return std::tuple{engine::Field{"firstShowSettings", &RateGameSettings::firstShowSettings},
                          engine::Field{"postponeSettings", &RateGameSettings::postponeSettings},
                          engine::Field{"iosAppID", &RateGameSettings::iosAppID},
                          engine::Field{"googlePlayBundleID", &RateGameSettings::googlePlayBundleID},
                          engine::Field{"ratePopupCanvas", &RateGameSettings::ratePopupCanvas},
                          engine::Field{"ratePopup", &RateGameSettings::ratePopup},
                          engine::Field{"ratePopupType", &RateGameSettings::ratePopupType},
                          engine::Field{"mainText", &RateGameSettings::mainText},
                          engine::Field{"yesButton", &RateGameSettings::yesButton},
                          engine::Field{"noButton", &RateGameSettings::noButton},
                          engine::Field{"laterButton", &RateGameSettings::laterButton},
                          engine::Field{"sendButton", &RateGameSettings::sendButton},
                          engine::Field{"notNowButton", &RateGameSettings::notNowButton},
                          engine::Field{"neverButton", &RateGameSettings::neverButton},
                          engine::Field{"minStarsToSend", &RateGameSettings::minStarsToSend},
                          engine::Field{"usePlaymaker", &RateGameSettings::usePlaymaker}};
    }

    // Reads a JSON object of these members into `out`. A member left out keeps its built-in value; one of
    // the wrong type or out of range (counts 0 to kMaxRateCount, realTime 0 to kMaxRateHours, ratePopupType
    // 0 or 1, minStarsToSend 1 to 5, template paths not empty) refuses the whole text, `out` untouched,
    // and the one fault is returned as "<source>: <member path>: <what is wrong>". Empty when read.
    static std::string Parse(std::string_view text, std::string_view source, RateGameSettings& out);
    // Parse on a file's text; never empty: a file that cannot be used is reported and gives the built-in
    // values.
    static std::unique_ptr<RateGameSettings> FromFile(const std::filesystem::path& file);
};

}  // namespace game
