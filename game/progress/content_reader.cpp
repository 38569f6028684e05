/*
 * Reads named members out of a parsed JSON tree and turns the first problem into one line of text.
 * A typed reader finds its key through Member, checks the type and any limits, and passes each
 * fault to Fail, whose false travels back to the caller. The caller has to stop on that false,
 * since a later call would still run. The error is never cleared, so one reader object serves one
 * read. Pointers handed out point into the caller's tree, which must outlive them.
 */
#include "game/progress/content_reader.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace game {

bool ContentReader::Parse(std::string_view text, Json& root) {
    try {
        // The assignment happens only after the whole text has parsed, so a throw leaves `root` as
        // it was.
        root = Json::parse(text);
        return true;
    } catch (const Json::parse_error& error) {
        // The library counts the byte after the fault; the engine's JSON records name the fault's own.
        return Fail("(file)",
                    fmt::format("not valid JSON (stops at byte {})", error.byte == 0 ? 0 : error.byte - 1));
    } catch (const Json::out_of_range&) {
        // The library's only out-of-range fault while parsing: a number beyond a double.
        return Fail("(file)", "holds a number too large to read");
    } catch (const std::exception& error) {
        return Fail("(file)", error.what());
    }
}

bool ContentReader::Fail(const std::string& member, std::string_view what) {
    // The separators make the stored text non-empty even for an empty `what`, so failed() can go
    // by the text alone.
    if (error_.empty()) error_ = fmt::format("{}: {}: {}", source_, member, what);
    return false;
}

const ContentReader::Json* ContentReader::Member(const Json& object, const std::string& path,
                                                 std::string_view name) {
    // find gives end() for a value that is not an object, so a row that is a bare number is
    // reported as lacking its member: path "rows[2]" and name "hp" give "rows[2].hp: missing".
    auto it = object.find(name);
    if (it == object.end()) {
        Fail(Join(path, name), "missing");
        return nullptr;
    }
    return &*it;
}

bool ContentReader::Object(const Json& object, const std::string& path, std::string_view name,
                           const Json*& out) {
    // On failure `out` is null or points at a value of the wrong type, so go by the return value,
    // not by the pointer.
    out = Member(object, path, name);
    if (out == nullptr) return false;
    if (!out->is_object()) return Fail(Join(path, name), "expected an object");
    return true;
}

bool ContentReader::Array(const Json& object, const std::string& path, std::string_view name,
                          std::size_t maxSize, const Json*& out) {
    out = Member(object, path, name);
    if (out == nullptr) return false;
    if (!out->is_array()) return Fail(Join(path, name), "expected an array");
    // Exactly `maxSize` entries pass, and so does an empty array; a caller that needs at least one
    // row must check that itself.
    if (out->size() > maxSize) {
        return Fail(Join(path, name), fmt::format("{} entries, at most {} allowed", out->size(), maxSize));
    }
    return true;
}

bool ContentReader::Ranged(const Json& object, const std::string& path, std::string_view name, double min,
                           double max, bool whole, double& out) {
    const Json* value = Member(object, path, name);
    if (value == nullptr) return false;
    const std::string_view expected = whole ? "expected an integer" : "expected a number";
    // A quoted "5" or a true is not a number here and is refused, not converted.
    if (!value->is_number()) return Fail(Join(path, name), expected);
    // Every JSON integer converts to a double exactly enough for a range check against int limits.
    out = value->get<double>();
    // 5.5 has the floor 5 and fails; 1e300 has no fraction and passes, to be stopped by the range
    // check below.
    if (whole && out != std::floor(out)) return Fail(Join(path, name), expected);
    if (!(out >= min && out <= max)) {
        return Fail(Join(path, name), fmt::format("{} is not between {} and {}", out, min, max));
    }
    return true;
}

bool ContentReader::Number(const Json& object, const std::string& path, std::string_view name, float min,
                           float max, float& out) {
    double number = 0.0;
    if (!Ranged(object, path, name, min, max, false, number)) return false;
    // Rounding to the nearest float cannot leave the range, because both limits are floats
    // themselves.
    out = static_cast<float>(number);
    return true;
}

bool ContentReader::Integer(const Json& object, const std::string& path, std::string_view name, int min,
                            int max, int& out) {
    double number = 0.0;
    if (!Ranged(object, path, name, min, max, true, number)) return false;
    // The range check has to come first: casting a double beyond the int limits is undefined.
    out = static_cast<int>(number);
    return true;
}

bool ContentReader::Bool(const Json& object, const std::string& path, std::string_view name, bool& out) {
    const Json* value = Member(object, path, name);
    if (value == nullptr) return false;
    if (!value->is_boolean()) return Fail(Join(path, name), "expected true or false");
    out = value->get<bool>();
    return true;
}

bool ContentReader::Text(const Json& object, const std::string& path, std::string_view name,
                         std::string& out) {
    const Json* value = Member(object, path, name);
    if (value == nullptr) return false;
    if (!value->is_string()) return Fail(Join(path, name), "expected a text");
    out = value->get<std::string>();
    return true;
}

bool ContentReader::Word(const Json& object, const std::string& path, std::string_view name,
                         std::initializer_list<std::string_view> words, int& out) {
    const Json* value = Member(object, path, name);
    if (value == nullptr) return false;
    std::string list;
    // Built before the type check because both messages below quote it.
    for (std::string_view word : words) list += (list.empty() ? "" : ", ") + std::string(word);
    if (!value->is_string()) return Fail(Join(path, name), "expected one of " + list);
    const std::string& text = value->get_ref<const std::string&>();
    int index = 0;
    for (std::string_view word : words) {
        // The match is exact, case included, and the index follows the order of `words`, so
        // reordering that list changes what callers receive.
        if (text == word) {
            out = index;
            return true;
        }
        ++index;
    }
    return Fail(Join(path, name), fmt::format("\"{}\" is not one of {}", text, list));
}

std::string ContentReader::Join(const std::string& path, std::string_view name) {
    // The root has an empty path, so its members appear without a leading dot: "" and "hp" give
    // "hp", "rows[2]" and "hp" give "rows[2].hp".
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

std::string ContentReader::Element(std::string_view array, std::size_t index) {
    return fmt::format("{}[{}]", array, index);
}

}  // namespace game
