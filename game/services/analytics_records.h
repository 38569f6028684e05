/*
 * Turns typed event data into text through one shared path. The event records start out with their
 * event name already set, and `Fields()` pairs a text key with a pointer to each data member. Each
 * enumeration has a `MemberNames` overload whose array is indexed by the member's number, and
 * `ValueText` uses it to turn a value into text. An enumeration, its array and the `Fields()` list
 * therefore have to change together.
 */
#pragma once

// The analytics vocabulary: one record type per event kind. `TrackerController` walks a record's
// `Fields()` in order: the first value names the event and the others become text parameters, leaving
// out any that is missing or reads "NONE". Enumeration values are sent as their members' names, so the
// names below are the wire format and keep their odd spellings.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/storage/json_record.h"

namespace game::Analytics {

// Left at its defaults, this record carries nothing but its event name: the three other
// enumerations read "NONE" and the position is missing.
struct Feature_AD_STATUS {
    // A one-member enumeration lets the event name go through the same conversion as the other
    // values: `ad_status` is 0, so it reads entry 0 of its array.
    enum class EVENT_NAME { ad_status = 0 };
    // `_` is a value in its own right: 3 reads as "_", which is not "NONE", so it is not left out.
    enum class ACTION_NAME { NONE = 0, _ads_reward = 1, _force_ads = 2, _ = 3 };
    enum class STATUS_RESULT { NONE = 0, _fail = 1, _succeed = 2 };
    enum class STATUS_INTERNET { NONE = 0, _yes = 1, _no = 2 };

    EVENT_NAME eventName = EVENT_NAME::ad_status;
    ACTION_NAME action_name = ACTION_NAME::NONE;
    // Unset and empty differ here: an unset position is left out, while an empty text counts as a
    // value.
    std::optional<std::string> status_Ad_position;
    STATUS_RESULT status_result = STATUS_RESULT::NONE;
    STATUS_INTERNET status_internet = STATUS_INTERNET::NONE;

    // The order of the tuple matters, not the order of the declarations above, so `eventName` has
    // to stay first. The keys are plain literals, so renaming a data member does not change its
    // key.
    static constexpr auto Fields() {
        return std::tuple{engine::Field{"eventName", &Feature_AD_STATUS::eventName},
                          engine::Field{"action_name", &Feature_AD_STATUS::action_name},
                          engine::Field{"status_Ad_position", &Feature_AD_STATUS::status_Ad_position},
                          engine::Field{"status_result", &Feature_AD_STATUS::status_result},
                          engine::Field{"status_internet", &Feature_AD_STATUS::status_internet}};
    }
};

// The parameter has no name because only its type is used: it selects the overload. Being in the
// same namespace as the enumerations lets `ValueText` find these functions by the argument's type.
constexpr std::array<std::string_view, 1> MemberNames(Feature_AD_STATUS::EVENT_NAME) {
    return {"ad_status"};
}
// The position in the array must equal the member's number. A new member needs both a larger size
// and a name: too many names for the size do not compile, but a size raised without a name leaves
// an empty text at the end.
constexpr std::array<std::string_view, 4> MemberNames(Feature_AD_STATUS::ACTION_NAME) {
    return {"NONE", "_ads_reward", "_force_ads", "_"};
}
constexpr std::array<std::string_view, 3> MemberNames(Feature_AD_STATUS::STATUS_RESULT) {
    return {"NONE", "_fail", "_succeed"};
}
constexpr std::array<std::string_view, 3> MemberNames(Feature_AD_STATUS::STATUS_INTERNET) {
    return {"NONE", "_yes", "_no"};
}

struct Feature_LEVEL_STATUS {
    enum class EVENT_NAME { level_status = 0 };
    enum class ACTION_NAME { NONE = 0, _start = 1, _finish = 2 };
    // There is no NONE member here, so this field is not left out. A record whose result was not
    // set, such as one for `_start`, reads "win".
    enum class RESULT { win = 0, lose = 1 };
    enum class USE_HELP { NONE = 0, _yes = 1, _no = 2 };

    EVENT_NAME eventName = EVENT_NAME::level_status;
    ACTION_NAME action_name = ACTION_NAME::NONE;
    RESULT result = RESULT::win;
    USE_HELP use_help = USE_HELP::NONE;
    std::optional<std::string> level;
    // Held as text, so the caller chooses the unit and the format; nothing here converts or checks
    // it.
    std::optional<std::string> duration;

    static constexpr auto Fields() {
        return std::tuple{engine::Field{"eventName", &Feature_LEVEL_STATUS::eventName},
                          engine::Field{"action_name", &Feature_LEVEL_STATUS::action_name},
                          engine::Field{"result", &Feature_LEVEL_STATUS::result},
                          engine::Field{"use_help", &Feature_LEVEL_STATUS::use_help},
                          engine::Field{"level", &Feature_LEVEL_STATUS::level},
                          engine::Field{"duration", &Feature_LEVEL_STATUS::duration}};
    }
};

constexpr std::array<std::string_view, 1> MemberNames(Feature_LEVEL_STATUS::EVENT_NAME) {
    return {"level_status"};
}
constexpr std::array<std::string_view, 3> MemberNames(Feature_LEVEL_STATUS::ACTION_NAME) {
    return {"NONE", "_start", "_finish"};
}
// Swapping these two would still compile but would report wins as losses, since 0 is `win` and 1
// is `lose`.
constexpr std::array<std::string_view, 2> MemberNames(Feature_LEVEL_STATUS::RESULT) {
    return {"win", "lose"};
}
constexpr std::array<std::string_view, 3> MemberNames(Feature_LEVEL_STATUS::USE_HELP) {
    return {"NONE", "_yes", "_no"};
}

// A start has no duration to report, so this record carries the level alone; the win and lose
// records below add the duration.
struct FEATURE_LEVEL_START {
    enum class EVENT_NAME { level_start = 0 };

    EVENT_NAME eventName = EVENT_NAME::level_start;
    std::optional<std::string> level;

    static constexpr auto Fields() {
        return std::tuple{engine::Field{"eventName", &FEATURE_LEVEL_START::eventName},
                          engine::Field{"level", &FEATURE_LEVEL_START::level}};
    }
};

constexpr std::array<std::string_view, 1> MemberNames(FEATURE_LEVEL_START::EVENT_NAME) {
    return {"level_start"};
}

// The outcome is in the event name itself, so unlike `Feature_LEVEL_STATUS` there is no result
// field to set.
struct FEATURE_LEVEL_WIN {
    enum class EVENT_NAME { level_win = 0 };

    EVENT_NAME eventName = EVENT_NAME::level_win;
    std::optional<std::string> level;
    std::optional<std::string> duration;

    static constexpr auto Fields() {
        return std::tuple{engine::Field{"eventName", &FEATURE_LEVEL_WIN::eventName},
                          engine::Field{"level", &FEATURE_LEVEL_WIN::level},
                          engine::Field{"duration", &FEATURE_LEVEL_WIN::duration}};
    }
};

constexpr std::array<std::string_view, 1> MemberNames(FEATURE_LEVEL_WIN::EVENT_NAME) {
    return {"level_win"};
}

// Has the same fields in the same order as `FEATURE_LEVEL_WIN`, so the two outcomes differ only in
// the event name.
struct FEATURE_LEVEL_LOSE {
    enum class EVENT_NAME { level_lose = 0 };

    EVENT_NAME eventName = EVENT_NAME::level_lose;
    std::optional<std::string> level;
    std::optional<std::string> duration;

    static constexpr auto Fields() {
        return std::tuple{engine::Field{"eventName", &FEATURE_LEVEL_LOSE::eventName},
                          engine::Field{"level", &FEATURE_LEVEL_LOSE::level},
                          engine::Field{"duration", &FEATURE_LEVEL_LOSE::duration}};
    }
};

constexpr std::array<std::string_view, 1> MemberNames(FEATURE_LEVEL_LOSE::EVENT_NAME) {
    return {"level_lose"};
}

// Carried for completeness; the game never sends it.
struct Feature_AD_IMPRESSION_IRON {
    enum class EVENT_NAME { ad_impression_iron = 0 };

    EVENT_NAME eventName = EVENT_NAME::ad_impression_iron;

    static constexpr auto Fields() {
        return std::tuple{engine::Field{"eventName", &Feature_AD_IMPRESSION_IRON::eventName}};
    }
};

constexpr std::array<std::string_view, 1> MemberNames(Feature_AD_IMPRESSION_IRON::EVENT_NAME) {
    return {"ad_impression_iron"};
}

enum class USER_PROPERTIES_TYPE { unlock_level = 0, time_play = 1, status_remove_ads = 2 };

constexpr std::array<std::string_view, 3> MemberNames(USER_PROPERTIES_TYPE) {
    return {"unlock_level", "time_play", "status_remove_ads"};
}

// There is no `eventName` here: the first field is the property's name and the second its text. An
// untouched record names `unlock_level` and has no value.
struct USER_PROPERTIES {
    USER_PROPERTIES_TYPE user_properties = USER_PROPERTIES_TYPE::unlock_level;
    std::optional<std::string> value;

    static constexpr auto Fields() {
        return std::tuple{engine::Field{"user_properties", &USER_PROPERTIES::user_properties},
                          engine::Field{"value", &USER_PROPERTIES::value}};
    }
};

// Bare events sent by name alone, whatever the analytics front's readiness.
enum class ML_EVENT_TYPE {
    // The numbers run from 0 to 39 without a gap, as the name array below needs. Add new members
    // at the end, or move the names along with the numbers.
    fs3_force_ad_success_8_s1 = 0,
    fs3_level_up_8_s1 = 1,
    fs3_level_up_11_s1 = 2,
    fs3_force_ad_success_8 = 3,
    fs3_level_up_8 = 4,
    fs3_level_up_11 = 5,
    // Only odd session numbers have a member, so session n is at 6 + (n - 1) / 2: session 5 gives
    // 8. An even n has no member of its own.
    session_1 = 6,
    session_3 = 7,
    session_5 = 8,
    session_7 = 9,
    session_9 = 10,
    session_11 = 11,
    // Levels 1 to 10 are contiguous, so level n is at 11 + n: level 10 gives 21. The rule stops
    // there, because 22 is already `fullads_3`.
    level_complete_1 = 12,
    level_complete_2 = 13,
    level_complete_3 = 14,
    level_complete_4 = 15,
    level_complete_5 = 16,
    level_complete_6 = 17,
    level_complete_7 = 18,
    level_complete_8 = 19,
    level_complete_9 = 20,
    level_complete_10 = 21,
    fullads_3 = 22,
    fullads_5 = 23,
    fullads_7 = 24,
    fullads_9 = 25,
    fullads_11 = 26,
    rewardads_1 = 27,
    rewardads_3 = 28,
    // The suffixed level events skip numbers: 12 to 14 end in `_s1`, 16 to 18 end in `_d0`, and 11
    // and 15 have no member.
    level_complete_12_s1 = 29,
    level_complete_13_s1 = 30,
    level_complete_14_s1 = 31,
    level_complete_16_d0 = 32,
    level_complete_17_d0 = 33,
    level_complete_18_d0 = 34,
    fullads_4_d0 = 35,
    fullads_5_d0 = 36,
    fullads_6_d0 = 37,
    rewardads_1_d0 = 38,
    rewardads_2_d0 = 39,
};

// The size 40 is the highest number plus one. Entry 22, for example, has to be "fullads_3", since
// that member is 22.
constexpr std::array<std::string_view, 40> MemberNames(ML_EVENT_TYPE) {
    return {"fs3_force_ad_success_8_s1",
            "fs3_level_up_8_s1",
            "fs3_level_up_11_s1",
            "fs3_force_ad_success_8",
            "fs3_level_up_8",
            "fs3_level_up_11",
            "session_1",
            "session_3",
            "session_5",
            "session_7",
            "session_9",
            "session_11",
            "level_complete_1",
            "level_complete_2",
            "level_complete_3",
            "level_complete_4",
            "level_complete_5",
            "level_complete_6",
            "level_complete_7",
            "level_complete_8",
            "level_complete_9",
            "level_complete_10",
            "fullads_3",
            "fullads_5",
            "fullads_7",
            "fullads_9",
            "fullads_11",
            "rewardads_1",
            "rewardads_3",
            "level_complete_12_s1",
            "level_complete_13_s1",
            "level_complete_14_s1",
            "level_complete_16_d0",
            "level_complete_17_d0",
            "level_complete_18_d0",
            "fullads_4_d0",
            "fullads_5_d0",
            "fullads_6_d0",
            "rewardads_1_d0",
            "rewardads_2_d0"};
}

// The text of an enumeration value: its member's name. A number outside the enumeration reads as its
// decimal digits, which `buffer` holds.
template <class Enum>
requires std::is_enum_v<Enum> std::string_view ValueText(Enum value, std::string& buffer) {
    // `Enum{}` only selects the overload. The array is local, but its views point at string
    // literals, so a returned name stays valid after the call.
    constexpr auto names = MemberNames(Enum{});
    // A negative value becomes a huge index here and so fails the bound check below, like one that
    // is too large.
    const auto index = static_cast<std::size_t>(value);
    if (index < names.size()) return names[index];
    // For example, an `ACTION_NAME` of 7 in a four-name array gives "7". The returned view points
    // into `buffer`, so the caller must keep that string alive and unchanged while using the text.
    buffer = std::to_string(static_cast<long long>(value));
    return buffer;
}

// A text value reads as itself (an empty text included); a missing one is left out.
inline std::optional<std::string_view> ValueText(const std::optional<std::string>& value, std::string&) {
    // The view returned below points into the record's own string, so the record has to outlive
    // it. The unused second parameter lets both overloads be called in the same way.
    if (!value) return std::nullopt;
    return std::string_view(*value);
}

}  // namespace game::Analytics

namespace game {
using Analytics::ML_EVENT_TYPE;
using Analytics::USER_PROPERTIES;
using Analytics::USER_PROPERTIES_TYPE;
}  // namespace game
