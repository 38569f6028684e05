/*
 * Turns the JSON text of the rate prompt's settings into a RateGameSettings and falls back to the
 * built-in values when the text cannot be used. FromFile hands a file's text to Parse, which fills
 * a scratch object through ReadSettings and, for the two condition blocks, ReadConditions. Each
 * step returns a bool and the steps are chained, so reading stops at the first fault, which the
 * ContentReader keeps for Parse to return.
 */
#include "game/ui/rate_game_settings.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "game/progress/content_reader.h"

namespace game {

namespace {

using Json = ContentReader::Json;

// A member left out keeps its built-in value.
template <class Read>
bool IfPresent(const Json& object, std::string_view name, Read read) {
    // True for an absent member as well as for one read well, so calls can be chained; false means
    // only that `read` failed.
    return !object.contains(name) || read();
}

// The defaults are whatever `out` already holds, so they differ by block: without
// "minCustomEvents", firstShowSettings keeps 1 and postponeSettings keeps 2.
bool ReadConditions(ContentReader& reader, const Json& root, const char* name, DisplayConditions& out) {
    const std::string path = name;
    // Null until reader.Object sets it below. `flag` and `count` dereference it, so they may run
    // only after that call has succeeded, which the && order ensures.
    const Json* conditions = nullptr;
    const auto flag = [&](const char* member, bool& value) {
        return IfPresent(*conditions, member, [&] { return reader.Bool(*conditions, path, member, value); });
    };
    const auto count = [&](const char* member, int& value) {
        return IfPresent(*conditions, member,
                         [&] { return reader.Integer(*conditions, path, member, 0, kMaxRateCount, value); });
    };
    return IfPresent(root, name, [&] {
        return reader.Object(root, "", name, conditions) && flag("useSessionsCount", out.useSessionsCount) &&
               count("minSessiosnCount", out.minSessiosnCount) &&
               flag("useCustomEvents", out.useCustomEvents) &&
               count("minCustomEvents", out.minCustomEvents) && flag("useInGameTime", out.useInGameTime) &&
               count("gamePlayTime", out.gamePlayTime) && flag("useRealTime", out.useRealTime) &&
               IfPresent(*conditions, "realTime", [&] {
                   return reader.Number(*conditions, path, "realTime", 0.0f, kMaxRateHours, out.realTime);
               });
    });
}

bool ReadSettings(ContentReader& reader, const Json& root, RateGameSettings& out) {
    // Must come before the member reads: `contains` is false on anything but an object, so a text
    // such as [] would otherwise pass with every member taken as left out.
    if (!root.is_object()) return reader.Fail("(file)", "expected a JSON object");
    const auto text = [&](const char* member, std::string& value) {
        return IfPresent(root, member, [&] { return reader.Text(root, "", member, value); });
    };
    // A template path must name something; an empty one would leave the prompt without a popup.
    const auto path = [&](const char* member, std::string& value) {
        // The emptiness test runs on the value after reading, so an absent member is judged by its
        // built-in path, which is not empty.
        return text(member, value) &&
               (!value.empty() || reader.Fail(member, "expected a template's resource path"));
    };
    // The reader fills an int, not the enum. Starting from the current type makes an absent
    // "ratePopupType" cast back to the same value.
    int popupType = static_cast<int>(out.ratePopupType);
    if (!ReadConditions(reader, root, "firstShowSettings", out.firstShowSettings) ||
        !ReadConditions(reader, root, "postponeSettings", out.postponeSettings) ||
        !text("iosAppID", out.iosAppID) || !text("googlePlayBundleID", out.googlePlayBundleID) ||
        !path("ratePopupCanvas", out.ratePopupCanvas) || !path("ratePopup", out.ratePopup) ||
        !IfPresent(root, "ratePopupType",
                   [&] { return reader.Integer(root, "", "ratePopupType", 0, 1, popupType); }) ||
        !text("mainText", out.mainText) || !text("yesButton", out.yesButton) ||
        !text("noButton", out.noButton) || !text("laterButton", out.laterButton) ||
        !text("sendButton", out.sendButton) || !text("notNowButton", out.notNowButton) ||
        !text("neverButton", out.neverButton) ||
        !IfPresent(root, "minStarsToSend",
                   [&] { return reader.Integer(root, "", "minStarsToSend", 1, 5, out.minStarsToSend); }) ||
        !IfPresent(root, "usePlaymaker",
                   [&] { return reader.Bool(root, "", "usePlaymaker", out.usePlaymaker); })) {
        return false;
    }
    // Only 0 and 1 get past the range check above, so the cast yields a declared enumerator.
    out.ratePopupType = static_cast<RatePopupTypes>(popupType);
    return true;
}

}  // namespace

std::string RateGameSettings::Parse(std::string_view text, std::string_view source, RateGameSettings& out) {
    ContentReader reader(source);
    Json root;
    // Members are filled one after another, so a fault in a late one leaves earlier ones already
    // changed; that happens here and not in `out`.
    RateGameSettings read;
    if (!reader.Parse(text, root) || !ReadSettings(reader, root, read)) return reader.error();
    out = std::move(read);
    return {};
}

std::unique_ptr<RateGameSettings> RateGameSettings::FromFile(const std::filesystem::path& file) {
    auto settings = std::make_unique<RateGameSettings>();
    std::ifstream in(file, std::ios::binary);
    // These iterators work on the stream's buffer directly, so reaching the end does not change
    // the state of `in`, and the test below still tells whether the file opened. A file that did
    // not open gives an empty text.
    const std::string text(std::istreambuf_iterator<char>(in), {});
    const std::string fault =
        in ? Parse(text, file.string(), *settings) : file.string() + ": (file): cannot be read";
    if (!fault.empty())
        engine::Debug::LogError("RateGameSettingsData: {}; the built-in settings are used", fault);
    return settings;
}

}  // namespace game
