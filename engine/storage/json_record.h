#pragma once

// Plain records to and from JSON in the engine's form. A record lists its members once:
//
//     struct Progress {
//         int level = 0;
//         std::vector<std::string> skins;
//         static constexpr auto Fields() {
//             return std::tuple{engine::Field{"level", &Progress::level},
//                               engine::Field{"skins", &Progress::skins}};
//         }
//     };
//
// Members may be bool, integers, floating point, enums (written as their integer), std::string, other
// records, and std::vector of any of these.

#include <array>
#include <concepts>
#include <cstddef>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <typename Record, typename Member>
struct Field {
    std::string_view name;
    Member Record::*member;
};

template <typename Record, typename Member>
Field(std::string_view, Member Record::*) -> Field<Record, Member>;

template <typename T>
concept JsonRecord = requires {
    T::Fields();
};

struct JsonResult {
    // Empty when the text was read; otherwise one line naming the source and where reading stopped.
    std::string error;
    std::size_t errorOffset = 0;
    // Values of the wrong type, as paths such as "inner.level" or "skins[2]"; each left its member as it was.
    std::vector<std::string> skippedMembers;
    // Values of the wrong type that were read anyway, converted without loss (JsonReading::Convert).
    std::vector<std::string> convertedMembers;

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

// Strict reads only values of the member's own type. Convert also reads values another writer may have
// stored in another type when nothing is lost: a number written as text ("7" for an integer, "2.5" for a
// float), a whole number written with a fraction, 0 or 1 (or their text, or "true"/"false") for a boolean.
enum class JsonReading { Strict, Convert };

// The whole record as one object without blanks, members in declaration order.
template <JsonRecord T>
std::string ToJson(const T& record);

// Reads the members present in `text`; missing ones keep their value and unknown ones are ignored. A value
// of the wrong type keeps its member as it was and is reported with a warning, as is one converted. Text
// that is not a JSON object leaves the record untouched and gives an error. `source` names where the text
// came from (a preference key, a file path) in messages. Never throws.
template <JsonRecord T>
JsonResult FromJson(std::string_view text, T& record, std::string_view source,
                    JsonReading reading = JsonReading::Strict);

namespace detail {

// The parsed tree is only reached through the functions below, so the full JSON header stays out of every
// file that declares a record.
using JsonValue = nlohmann::json;

void AppendSigned(std::string& out, long long value);
void AppendUnsigned(std::string& out, unsigned long long value);
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);
void AppendString(std::string& out, std::string_view text);

bool IsObject(const JsonValue& value);
const JsonValue* FindMember(const JsonValue& object, std::string_view name);
// False when the value is not an array.
bool ArraySize(const JsonValue& value, std::size_t& size);
const JsonValue& ArrayAt(const JsonValue& array, std::size_t index);
// With `convert`, also the other forms JsonReading::Convert accepts.
bool ReadBool(const JsonValue& value, bool& out, bool convert);
// Accept whole numbers only, also when written with a fraction such as 5.0.
bool ReadSigned(const JsonValue& value, long long& out, bool convert);
bool ReadUnsigned(const JsonValue& value, unsigned long long& out, bool convert);
bool ReadNumber(const JsonValue& value, double& out, bool convert);
bool ReadString(const JsonValue& value, std::string& out);

// Tracks the path to the value being read so that a skipped value can be named.
class ReadContext {
public:
    ReadContext(std::string_view source, JsonResult& result, JsonReading reading)
        : source_(source), result_(result), reading_(reading) {}
    std::size_t EnterMember(std::string_view name);
    std::size_t EnterElement(std::size_t index);
    void Leave(std::size_t mark) { path_.resize(mark); }
    bool Converts() const { return reading_ == JsonReading::Convert; }
    void Skip(const JsonValue& found, std::string_view expected);
    // `read` is the value taken, as JSON.
    void Convert(const JsonValue& found, std::string_view expected, std::string_view read);

private:
    std::string_view source_;
    JsonResult& result_;
    JsonReading reading_;
    std::string path_;
};

using RecordReader = void (*)(const JsonValue& root, void* record, ReadContext& context);
// Parses the whole text first and calls `reader` only when it is an object, so malformed text never
// touches the record. Catches everything so nothing escapes to game code.
JsonResult ParseAndRead(std::string_view text, std::string_view source, JsonReading reading,
                        RecordReader reader, void* record);

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename Allocator>
struct IsVector<std::vector<T, Allocator>> : std::true_type {};

template <typename T>
inline constexpr bool kAlwaysFalse = false;

// Two members with one name would write an object that reads back into only one of them.
template <JsonRecord T>
consteval bool HasUniqueNames() {
    return std::apply(
        [](const auto&... field) {
            const std::array<std::string_view, sizeof...(field)> names{field.name...};
            for (std::size_t i = 0; i < names.size(); ++i) {
                for (std::size_t j = i + 1; j < names.size(); ++j) {
                    if (names[i] == names[j]) {
                        return false;
                    }
                }
            }
            return true;
        },
        T::Fields());
}

template <typename T>
void WriteValue(std::string& out, const T& value) {
    if constexpr (std::same_as<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        WriteValue(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::integral<T> && std::is_signed_v<T>) {
        AppendSigned(out, value);
    } else if constexpr (std::integral<T>) {
        AppendUnsigned(out, value);
    } else if constexpr (std::same_as<T, float>) {
        AppendFloat(out, value);
    } else if constexpr (std::floating_point<T>) {
        AppendDouble(out, static_cast<double>(value));
    } else if constexpr (std::same_as<T, std::string>) {
        AppendString(out, value);
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) {
                out += ',';
            }
            first = false;
            WriteValue(out, static_cast<const typename T::value_type&>(element));
        }
        out += ']';
    } else if constexpr (JsonRecord<T>) {
        static_assert(HasUniqueNames<T>(), "two members of this record have the same name in Fields()");
        out += '{';
        bool first = true;
        const auto writeMember = [&](const auto& field) {
            if (!first) {
                out += ',';
            }
            first = false;
            AppendString(out, field.name);
            out += ':';
            WriteValue(out, value.*field.member);
        };
        std::apply([&](const auto&... field) { (writeMember(field), ...); }, T::Fields());
        out += '}';
    } else {
        static_assert(kAlwaysFalse<T>, "this member type cannot be written as JSON; see json_record.h");
    }
}

template <typename T>
constexpr std::string_view ExpectedKind() {
    if constexpr (std::same_as<T, bool>) {
        return "a boolean";
    } else if constexpr (std::is_enum_v<T> || std::integral<T>) {
        return "an integer in range";
    } else if constexpr (std::floating_point<T>) {
        return "a number in range";
    } else if constexpr (std::same_as<T, std::string>) {
        return "a string";
    } else if constexpr (IsVector<T>::value) {
        return "an array";
    } else {
        return "an object";
    }
}

template <typename T>
bool ReadScalar(const JsonValue& json, T& value, bool convert) {
    if constexpr (std::same_as<T, bool>) {
        return ReadBool(json, value, convert);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> number{};
        if (!ReadScalar(json, number, convert)) {
            return false;
        }
        value = static_cast<T>(number);
        return true;
    } else if constexpr (std::integral<T> && std::is_signed_v<T>) {
        long long number = 0;
        if (!ReadSigned(json, number, convert) || number < std::numeric_limits<T>::min() ||
            number > std::numeric_limits<T>::max()) {
            return false;
        }
        value = static_cast<T>(number);
        return true;
    } else if constexpr (std::integral<T>) {
        unsigned long long number = 0;
        if (!ReadUnsigned(json, number, convert) || number > std::numeric_limits<T>::max()) {
            return false;
        }
        value = static_cast<T>(number);
        return true;
    } else if constexpr (std::same_as<T, float>) {
        // Halfway between the largest float and 2^128: anything nearer zero rounds to a finite float, so the
        // largest float written as text still reads back.
        constexpr double kLimit = 0x1.ffffffp127;
        double number = 0.0;
        if (!ReadNumber(json, number, convert) || number <= -kLimit || number >= kLimit) {
            return false;
        }
        value = static_cast<float>(number);
        return true;
    } else if constexpr (std::floating_point<T>) {
        double number = 0.0;
        if (!ReadNumber(json, number, convert)) {
            return false;
        }
        value = static_cast<T>(number);
        return true;
    } else {
        static_assert(std::same_as<T, std::string>, "this member type cannot be read from JSON");
        return ReadString(json, value);
    }
}

// Returns whether `value` was assigned. A record takes each member on its own; an array is taken whole or
// not at all, so a single bad element cannot shift or drop the others.
template <typename T>
bool ReadValue(const JsonValue& json, T& value, ReadContext& context) {
    if constexpr (IsVector<T>::value) {
        std::size_t size = 0;
        if (!ArraySize(json, size)) {
            context.Skip(json, ExpectedKind<T>());
            return false;
        }
        T elements;
        elements.reserve(size);
        for (std::size_t index = 0; index < size; ++index) {
            typename T::value_type element{};
            const std::size_t mark = context.EnterElement(index);
            const bool read = ReadValue(ArrayAt(json, index), element, context);
            context.Leave(mark);
            if (!read) {
                return false;
            }
            elements.push_back(std::move(element));
        }
        value = std::move(elements);
        return true;
    } else if constexpr (JsonRecord<T>) {
        static_assert(HasUniqueNames<T>(), "two members of this record have the same name in Fields()");
        if (!IsObject(json)) {
            context.Skip(json, ExpectedKind<T>());
            return false;
        }
        const auto readMember = [&](const auto& field) {
            if (const JsonValue* member = FindMember(json, field.name)) {
                const std::size_t mark = context.EnterMember(field.name);
                ReadValue(*member, value.*field.member, context);
                context.Leave(mark);
            }
        };
        std::apply([&](const auto&... field) { (readMember(field), ...); }, T::Fields());
        return true;
    } else {
        if (ReadScalar(json, value, false)) {
            return true;
        }
        if (context.Converts() && ReadScalar(json, value, true)) {
            std::string read;
            WriteValue(read, value);
            context.Convert(json, ExpectedKind<T>(), read);
            return true;
        }
        context.Skip(json, ExpectedKind<T>());
        return false;
    }
}

}  // namespace detail

template <JsonRecord T>
std::string ToJson(const T& record) {
    std::string out;
    detail::WriteValue(out, record);
    return out;
}

template <JsonRecord T>
JsonResult FromJson(std::string_view text, T& record, std::string_view source, JsonReading reading) {
    const detail::RecordReader reader = [](const detail::JsonValue& root, void* target,
                                           detail::ReadContext& context) {
        // Reads into a copy so that running out of memory part way leaves the caller's record as it was.
        T& original = *static_cast<T*>(target);
        T staged = original;
        detail::ReadValue(root, staged, context);
        original = std::move(staged);
    };
    return detail::ParseAndRead(text, source, reading, reader, &record);
}

}  // namespace engine
