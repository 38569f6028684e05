// The rate prompt's settings asset (RateGameSettingsData.json).

#include <cmath>

#include "fuzz/support.h"
#include "game/ui/rate_game_settings.h"

namespace {

// Zero is allowed for each count; only negative values break the rule.
void Check(const game::DisplayConditions& conditions) {
    if (conditions.minSessiosnCount < 0 || conditions.minCustomEvents < 0 || conditions.gamePlayTime < 0) {
        fuzz::Fail("a negative count was kept");
    }
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(conditions.realTime) || conditions.realTime < 0.0f) fuzz::Fail("a bad real time");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    // FromFile must return an object for any bytes, empty or broken JSON included, as the checks
    // dereference it straight away.
    const auto settings = game::RateGameSettings::FromFile(
        fuzz::WriteTempFile("RateGameSettingsData.json", fuzz::Text(data, size)));
    Check(settings->firstShowSettings);
    Check(settings->postponeSettings);
    if (settings->minStarsToSend < 1 || settings->minStarsToSend > 5)
        fuzz::Fail("minStarsToSend outside 1..5");
    // An enum variable can hold a number that matches no enumerator, so the accepted values are
    // tested by name.
    if (settings->ratePopupType != game::RatePopupTypes::StarsPopup &&
        settings->ratePopupType != game::RatePopupTypes::YesNoPopup) {
        fuzz::Fail("an unknown popup type was kept");
    }
    if (settings->ratePopup.empty() || settings->ratePopupCanvas.empty())
        fuzz::Fail("an empty template path");
    return 0;
}
