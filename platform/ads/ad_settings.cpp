#include "platform/ads/ad_settings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/core/debug.h"

namespace platform {
namespace {

using Json = nlohmann::json;

template <typename... Args>
void LogDebug(fmt::format_string<Args...> format, Args&&... args) {
    // The level is tested first, so no message is formatted while debug logging is off.
    if (engine::Debug::Enabled(spdlog::level::debug))
        engine::Debug::Write(spdlog::level::debug, fmt::format(format, std::forward<Args>(args)...));
}

// Stand-ins of the right form, so that a run without the operator's file still exercises the network.
std::string StandInSdkKey() {
    std::string key = "stand-in_sdk_key_for_the_simulated_network_";
    // Pads with zeros to 86 characters, the length IsSdkKeyForm asks for; the two numbers must
    // stay equal.
    key.resize(86, '0');
    return key;
}

AdUnitIds StandInIds() {
    // Values are matched by position and are all strings, so reordering the members of AdUnitIds
    // would swap identifiers without a compile error.
    return {StandInSdkKey(), "00000000000000a1", "00000000000000a2", "00000000000000a3", "00000000000000a4"};
}

// Accepts exactly 86 characters of the unpadded base64url alphabet. Ranges are compared directly,
// so the locale has no influence, and a stray space or line break makes the text fail.
bool IsSdkKeyForm(std::string_view text) {
    if (text.size() != 86) return false;
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Uppercase digits are refused: a unit ending in "a1" passes, the same one ending in "A1" does
// not.
bool IsUnitForm(std::string_view text) {
    if (text.size() != 16) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Ties one identifier's JSON member and environment variable to the field they fill; isKey picks
// the form check and its wording in messages.
struct IdField {
    const char* member;
    const char* variable;
    std::string AdUnitIds::*field;
    bool isKey;
};

// A new identifier needs one row here, and both ReadFile and ReadEnvironment then handle it.
constexpr IdField kIdFields[] = {
    {"sdk_key", "EPOCH_ADS_SDK_KEY", &AdUnitIds::sdkKey, true},
    {"interstitial_unit", "EPOCH_ADS_INTERSTITIAL_UNIT", &AdUnitIds::interstitial, false},
    {"start_ads_unit", "EPOCH_ADS_START_UNIT", &AdUnitIds::interstitialStartAds, false},
    {"rewarded_unit", "EPOCH_ADS_REWARDED_UNIT", &AdUnitIds::rewarded, false},
    {"banner_unit", "EPOCH_ADS_BANNER_UNIT", &AdUnitIds::banner, false},
};

const char* FormOf(const IdField& id) {
    return id.isKey ? "86 letters, digits, '-' or '_'" : "16 lowercase hexadecimal digits";
}

// Reads single members out of parsed JSON. An absent member is passed over silently; a wrong one
// is logged with the file's name, and neither touches the target.
class Reader {
public:
    explicit Reader(const std::filesystem::path& file) : file_(file.string()) {}

    void Identifier(const Json& object, const IdField& id, AdUnitIds& ids) const {
        const auto found = object.find(id.member);
        if (found == object.end()) return;
        // The value is a secret: messages name the member and the expected form only.
        if (!found->is_string()) {
            engine::Debug::LogError("ads settings {}: \"{}\" must be a text; the default is used", file_,
                                    id.member);
            return;
        }
        // get_ref avoids copying the text but throws on any other type, so the string check above
        // has to come first.
        const auto& text = found->get_ref<const std::string&>();
        if (!(id.isKey ? IsSdkKeyForm(text) : IsUnitForm(text))) {
            engine::Debug::LogError("ads settings {}: \"{}\" must be {}; the default is used", file_,
                                    id.member, FormOf(id));
            return;
        }
        // Member access binds tighter than the pointer-to-member operator, so this writes to the
        // field that id.field points at.
        ids.*id.field = text;
    }

    // Reads a number in [low, high] into `value`; anything else is logged and leaves it as it was.
    void Number(const Json& object, const std::string& path, const char* member, double low, double high,
                double& value) const {
        const auto found = object.find(member);
        if (found == object.end()) return;
        if (!found->is_number()) {
            engine::Debug::LogError("ads settings {}: \"{}{}\" must be a number; the default is kept", file_,
                                    path, member);
            return;
        }
        const double read = found->get<double>();
        // Both bounds are allowed: a fill_rate of 1 passes and 1.01 is refused. Written as a
        // negation, the test would refuse NaN too.
        if (!(read >= low && read <= high)) {
            engine::Debug::LogError("ads settings {}: \"{}{}\" is {}, outside {}..{}; the default is kept",
                                    file_, path, member, read, low, high);
            return;
        }
        value = read;
    }

    void Behaviour(const Json& root, const char* member, AdUnitBehaviour& behaviour) const {
        const auto found = root.find(member);
        if (found == root.end()) return;
        if (!found->is_object()) {
            engine::Debug::LogError("ads settings {}: \"{}\" must be an object; its defaults are kept", file_,
                                    member);
            return;
        }
        const Json& object = *found;
        // Prefix for messages, so a bad fill_rate of the banner is reported as "banner.fill_rate".
        const std::string path = std::string(member) + ".";
        Number(object, path, "fill_rate", 0.0, 1.0, behaviour.fillRate);
        Number(object, path, "load_latency_seconds", 0.0, 600.0, behaviour.loadLatencySeconds);
        Number(object, path, "show_failure_rate", 0.0, 1.0, behaviour.showFailureRate);
        const AdUnitBehaviour defaults;
        Number(object, path, "revenue_min", 0.0, 100.0, behaviour.revenueMin);
        Number(object, path, "revenue_max", 0.0, 100.0, behaviour.revenueMax);
        // Checked only after both reads, because the file may set one bound and leave the other at
        // its default. A minimum of 5 with a maximum of 2 is refused as a pair; equal bounds pass
        // and give a fixed revenue.
        if (behaviour.revenueMin > behaviour.revenueMax) {
            engine::Debug::LogError(
                "ads settings {}: \"{}revenue_min\" is above \"{}revenue_max\"; both defaults are kept",
                file_, path, path);
            behaviour.revenueMin = defaults.revenueMin;
            behaviour.revenueMax = defaults.revenueMax;
        }
    }

private:
    std::string file_;
};

void ReadFile(const std::filesystem::path& file, AdSettings& settings) {
    std::error_code error;
    // The error_code overload returns false instead of throwing when the lookup fails, so such a
    // path is treated like a missing file.
    if (!std::filesystem::exists(file, error)) {
        LogDebug("ads settings: no {}; the simulated defaults are used", file.string());
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    // Some platforms let a directory be opened like a file, so that is asked separately. An empty
    // file gets past this test, since only the string stream is marked as failed, and is then
    // logged as not JSON.
    if (!in || std::filesystem::is_directory(file, error)) {
        engine::Debug::LogError("ads settings {}: cannot be read; the defaults are used", file.string());
        return;
    }
    Json root;
    try {
        // Parsing finishes before any setting is written, so broken JSON cannot leave the settings
        // half filled.
        root = Json::parse(content.str());
    } catch (const Json::parse_error& failure) {
        // The parser's own message quotes the text around the fault, which may be an identifier.
        engine::Debug::LogError("ads settings {}: not JSON (error at byte {}); the defaults are used",
                                file.string(), failure.byte);
        return;
    } catch (const Json::out_of_range&) {
        // A number too large for a double ("1e999"); this message too would quote the text around it.
        engine::Debug::LogError("ads settings {}: not JSON (a number out of range); the defaults are used",
                                file.string());
        return;
    }
    if (!root.is_object()) {
        engine::Debug::LogError("ads settings {}: not a JSON object; the defaults are used", file.string());
        return;
    }

    const Reader reader(file);
    for (const IdField& id : kIdFields) reader.Identifier(root, id, settings.ids);
    reader.Number(root, "", "watch_seconds", 0.0, 600.0, settings.watchSeconds);
    reader.Number(root, "", "rewarded_early_close_rate", 0.0, 1.0, settings.rewardedEarlyCloseRate);
    reader.Number(root, "", "rewarded_double_reward_rate", 0.0, 1.0, settings.rewardedDoubleRewardRate);
    reader.Number(root, "", "start_seconds", 0.0, 600.0, settings.startSeconds);
    reader.Behaviour(root, "interstitial", settings.interstitial);
    reader.Behaviour(root, "rewarded", settings.rewarded);
    reader.Behaviour(root, "banner", settings.banner);
}

// The environment wins over the file; a malformed variable leaves what the file (or the default) gave.
void ReadEnvironment(AdUnitIds& ids) {
    for (const IdField& id : kIdFields) {
        const char* value = std::getenv(id.variable);
        // A variable that is set but empty counts as not set and is passed over without a message.
        if (value == nullptr || *value == '\0') continue;
        const std::string_view text(value);
        if (!(id.isKey ? IsSdkKeyForm(text) : IsUnitForm(text))) {
            engine::Debug::LogError("ads settings: environment variable {} must be {}; it is ignored",
                                    id.variable, FormOf(id));
            continue;
        }
        // Copied into a string of its own, because the view points into the environment, which
        // later code may change.
        ids.*id.field = std::string(text);
    }
}

}  // namespace

AdSettings LoadAdSettings(const std::filesystem::path& file) {
    AdSettings settings;
    settings.ids = StandInIds();
    // ReadFile reports its problems and returns, so the environment is still read after a missing
    // or broken file and can supply the identifiers alone.
    ReadFile(file, settings);
    ReadEnvironment(settings.ids);
    return settings;
}

}  // namespace platform
