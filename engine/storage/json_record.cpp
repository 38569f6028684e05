/*
 * Turns plain values into JSON text and reads them back from a parsed tree, for the templates that
 * walk a record's fields. Writing only appends to the caller's string. Reading starts in
 * ParseAndRead, which parses the whole text and hands the root object to a reader; the reader
 * comes back through the Read functions for single values and reports mismatches through
 * ReadContext, which tracks the path. A Read function that returns false has left `out` untouched,
 * and callers rely on that to keep a member's current value.
 */
#include "engine/storage/json_record.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/float_chars.h"

namespace engine::detail {

namespace {

template <typename T>
void AppendNumber(std::string& out, T value) {
    // A 64-bit integer takes at most 20 characters, sign included, so the conversion cannot run
    // out of room and its error code is not looked at.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// Shortest text that reads back to the same value. A whole value keeps a ".0" so that it reads back as a
// floating point number and -0 keeps its sign. JSON has no infinity or NaN; null reads back as a skip.
template <typename T>
void AppendFloating(std::string& out, T value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    const std::size_t start = out.size();
    std::array<char, 64> buffer{};
    const auto result = FloatToChars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
    // Searched from `start` only: after `"level":` a search of the whole string would find the "e"
    // of the name, and 3 would be left without its ".0".
    if (out.find_first_of(".e", start) == std::string::npos) {
        out += ".0";
    }
}

// Length of the well-formed UTF-8 sequence at `index`, or 0. Mirrors what the parser accepts, so that
// everything written reads back.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t index) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(index);
    std::size_t length = 0;
    // These bounds apply to the second byte; later ones may be 0x80 to 0xBF. The narrower ranges
    // below reject overlong forms (after 0xE0 and 0xF0), surrogates (after 0xED) and values above
    // U+10FFFF (after 0xF4).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // A continuation byte without a lead, 0xC0 or 0xC1, which could only begin overlong forms,
        // or 0xF5 and above.
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; testing this first keeps the loop
    // inside the text.
    if (index + length > text.size()) {
        return 0;
    }
    for (std::size_t at = 1; at < length; ++at) {
        const unsigned char next = byte(index + at);
        if (next < (at == 1 ? low : 0x80) || next > (at == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

// Gives a short form for messages, such as `number 7`. An object or array yields just its type
// name, so a large tree is not dumped into the log.
std::string DescribeValue(const JsonValue& value) {
    if (value.is_structured()) {
        return value.type_name();
    }
    std::string text = value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
    constexpr std::size_t kShown = 40;
    if (text.size() > kShown) {
        text.resize(kShown);
        text += "...";
    }
    return fmt::format("{} {}", value.type_name(), text);
}

void Fail(JsonResult& result, std::string_view text, std::string_view source, std::size_t offset,
          std::string_view what, std::string_view reason) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    result.error = fmt::format("JSON from '{}' {} at line {}, column {} (byte {}): {}", source, what, line,
                               column, offset, reason);
    result.errorOffset = offset;
    spdlog::error("{}", result.error);
}

// The parser's message starts with its own error code and position; ours are given separately.
std::string_view ParseReason(std::string_view message) {
    // The result is a view into the message, so it has to be used while the exception is still
    // alive.
    const std::size_t colon = message.find(": ");
    return message.starts_with("[json.exception") && colon != std::string_view::npos
               ? message.substr(colon + 2)
               : message;
}

// The number or boolean a text holds when the whole text is one, as another writer may have stored it;
// text with blanks around it or anything else is not taken.
std::optional<JsonValue> ValueInText(const JsonValue& value) {
    const auto* text = value.get_ptr<const JsonValue::string_t*>();
    // The parser itself skips blanks around a value, so " 7" would pass if it were not refused
    // here.
    if (text == nullptr || text->empty() || text->find_first_of(" \t\r\n") != std::string::npos) {
        return std::nullopt;
    }
    // The last argument turns exceptions off: text that does not parse gives a discarded value,
    // which is neither a number nor a boolean.
    JsonValue parsed = JsonValue::parse(*text, nullptr, false);
    if (!parsed.is_number() && !parsed.is_boolean()) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

void AppendSigned(std::string& out, long long value) {
    AppendNumber(out, value);
}

void AppendUnsigned(std::string& out, unsigned long long value) {
    AppendNumber(out, value);
}

void AppendFloat(std::string& out, float value) {
    AppendFloating(out, value);
}

void AppendDouble(std::string& out, double value) {
    AppendFloating(out, value);
}

// Malformed UTF-8 becomes U+FFFD: passing it through would make the parser reject the whole text later,
// losing every member instead of a few bytes of one string.
void AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t index = 0; index < text.size();) {
        const char character = text[index];
        const std::size_t length = Utf8SequenceLength(text, index);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Moves on by one byte only, so a good character right after the bad byte survives. A
            // three-byte sequence missing its last byte becomes two U+FFFD.
            ++index;
            continue;
        }
        if (length > 1) {
            out.append(text, index, length);
        } else if (character == '"' || character == '\\') {
            out += '\\';
            out += character;
        } else if (character == '\n') {
            out += "\\n";
        } else if (character == '\r') {
            out += "\\r";
        } else if (character == '\t') {
            out += "\\t";
        } else if (static_cast<unsigned char>(character) < 0x20) {
            // JSON does not allow raw control characters inside a string, so those without a short
            // escape above are written as four hex digits, 0x1F as 001f.
            out += fmt::format("\\u{:04x}", static_cast<unsigned>(character));
        } else {
            out += character;
        }
        index += length;
    }
    out += '"';
}

bool IsObject(const JsonValue& value) {
    return value.is_object();
}

// Null means the name is absent; a member that holds JSON null is found and then fails its type
// check. The pointer leads into `object` and is valid only as long as it is.
const JsonValue* FindMember(const JsonValue& object, std::string_view name) {
    const auto member = object.find(name);
    return member != object.end() ? &*member : nullptr;
}

bool ArraySize(const JsonValue& value, std::size_t& size) {
    if (!value.is_array()) {
        return false;
    }
    size = value.size();
    return true;
}

// There is no bounds check: `index` must be below the size that ArraySize gave.
const JsonValue& ArrayAt(const JsonValue& array, std::size_t index) {
    return array[index];
}

bool ReadBool(const JsonValue& value, bool& out, bool convert) {
    if (const auto* boolean = value.get_ptr<const JsonValue::boolean_t*>()) {
        out = *boolean;
        return true;
    }
    if (!convert) {
        return false;
    }
    if (value.is_number()) {
        const double number = value.get<double>();
        // Only exactly 0 and 1 stand for a boolean; 2 or 0.5 is refused.
        if (number != 0.0 && number != 1.0) {
            return false;
        }
        out = number == 1.0;
        return true;
    }
    const std::optional<JsonValue> inText = ValueInText(value);
    // Goes one level deep at most, since ValueInText returns a number or a boolean and never
    // another string.
    return inText && ReadBool(*inText, out, true);
}

bool ReadSigned(const JsonValue& value, long long& out, bool convert) {
    // Unsigned has to be tested first: the library also counts an unsigned value as an integer, so
    // the next branch would take one above the signed maximum and turn it negative.
    if (const auto* number = value.get_ptr<const JsonValue::number_unsigned_t*>()) {
        if (*number > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) {
            return false;
        }
        out = static_cast<long long>(*number);
        return true;
    }
    if (const auto* number = value.get_ptr<const JsonValue::number_integer_t*>()) {
        out = *number;
        return true;
    }
    if (const auto* number = value.get_ptr<const JsonValue::number_float_t*>()) {
        // 2^63 is exact as a double, so the range test itself does not round.
        constexpr double kLimit = 9223372036854775808.0;
        // The upper end is excluded because 2^63 is one more than a long long holds, while -2^63
        // just fits. 5.0 passes and 5.5 fails the trunc test.
        if (std::trunc(*number) != *number || *number < -kLimit || *number >= kLimit) {
            return false;
        }
        out = static_cast<long long>(*number);
        return true;
    }
    // "7" is read as 7, but "true" is refused, as ValueInText also lets booleans through.
    const std::optional<JsonValue> inText = convert ? ValueInText(value) : std::nullopt;
    return inText && inText->is_number() && ReadSigned(*inText, out, false);
}

bool ReadUnsigned(const JsonValue& value, unsigned long long& out, bool convert) {
    if (const auto* number = value.get_ptr<const JsonValue::number_unsigned_t*>()) {
        out = *number;
        return true;
    }
    // Text is handled here and not left to ReadSigned, so "18446744073709551615" keeps the full
    // unsigned range.
    if (value.is_string()) {
        const std::optional<JsonValue> inText = convert ? ValueInText(value) : std::nullopt;
        return inText && inText->is_number() && ReadUnsigned(*inText, out, false);
    }
    // What is left is negative integers and numbers written with a fraction or exponent: 5.0
    // becomes 5, -1 is refused.
    long long signedNumber = 0;
    if (!ReadSigned(value, signedNumber, false) || signedNumber < 0) {
        return false;
    }
    out = static_cast<unsigned long long>(signedNumber);
    return true;
}

bool ReadNumber(const JsonValue& value, double& out, bool convert) {
    if (value.is_number()) {
        // Integers are taken as well; beyond 2^53 they may round to the nearest double.
        out = value.get<double>();
        return true;
    }
    const std::optional<JsonValue> inText = convert ? ValueInText(value) : std::nullopt;
    return inText && inText->is_number() && ReadNumber(*inText, out, false);
}

bool ReadString(const JsonValue& value, std::string& out) {
    if (const auto* text = value.get_ptr<const JsonValue::string_t*>()) {
        out = *text;
        return true;
    }
    return false;
}

// Returns the path's length before the name was added, which the caller hands to Leave to cut it
// back. Within "inner", entering "level" gives "inner.level" and returns 5; at the root no dot is
// added.
std::size_t ReadContext::EnterMember(std::string_view name) {
    const std::size_t mark = path_.size();
    if (!path_.empty()) {
        path_ += '.';
    }
    path_ += name;
    return mark;
}

std::size_t ReadContext::EnterElement(std::size_t index) {
    const std::size_t mark = path_.size();
    path_ += fmt::format("[{}]", index);
    return mark;
}

// Only reports; the member keeps its value because ReadValue returns without assigning it. For a
// bad array element the path names the element, such as "skins[2]", and the array gets no entry of
// its own.
void ReadContext::Skip(const JsonValue& found, std::string_view expected) {
    spdlog::warn("JSON from '{}': '{}' is {}, expected {}; keeping its current value", source_, path_,
                 DescribeValue(found), expected);
    result_.skippedMembers.push_back(path_);
}

// Called once the value has been assigned, so `read` shows what the member now holds, while
// `found` shows the form in the text.
void ReadContext::Convert(const JsonValue& found, std::string_view expected, std::string_view read) {
    spdlog::warn("JSON from '{}': '{}' is {}, expected {}; read it as {}", source_, path_,
                 DescribeValue(found), expected, read);
    result_.convertedMembers.push_back(path_);
}

JsonResult ParseAndRead(std::string_view text, std::string_view source, JsonReading reading,
                        RecordReader reader, void* record) {
    JsonResult result;
    try {
        const JsonValue root = JsonValue::parse(text.begin(), text.end());
        if (!root.is_object()) {
            // The parser accepts any value as the root, so 7 or [1] gets this far; the error then
            // points at its first character, past leading blanks.
            const std::size_t start = text.find_first_not_of(" \t\r\n");
            Fail(result, text, source, start == std::string_view::npos ? 0 : start, "is not an object",
                 fmt::format("the text is {}", DescribeValue(root)));
            return result;
        }
        ReadContext context(source, result, reading);
        // From here the reader adds skipped and converted paths to `result` through the context;
        // such mismatches are not errors, so Ok() still holds.
        reader(root, record, context);
    } catch (const JsonValue::parse_error& error) {
        // The parser counts from 1 the byte it stopped on, one past the end when the text ran out.
        const std::size_t offset = error.byte == 0 ? 0 : error.byte - 1;
        Fail(result, text, source, offset, "is malformed", ParseReason(error.what()));
    } catch (const std::exception& error) {
        // Other failures, such as a number too large for a double or memory running out in the
        // reader, carry no byte position, so the start of the text is given. This handler must
        // stay after the parse_error one, whose type it would also catch.
        Fail(result, text, source, 0, "could not be read", error.what());
    }
    return result;
}

}  // namespace engine::detail
