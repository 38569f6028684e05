#pragma once

#include <cstddef>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace game {

// Reads one content file's JSON tree (a level, a balance table) for its loader. The first fault stops the
// read and is kept as "<source>: <member path>: <what is wrong>", so a designer fixes one thing at a time
// and the log gets one line, not one per row.
class ContentReader {
public:
    using Json = nlohmann::json;

    explicit ContentReader(std::string_view source) : source_(source) {}

    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }

    // Parses `text` into `root`. Numbers the library cannot hold (1e309) fail here like any other fault.
    bool Parse(std::string_view text, Json& root);

    // Keeps the first fault only; always returns false so that readers can `return Fail(...)`.
    bool Fail(const std::string& member, std::string_view what);

    const Json* Member(const Json& object, const std::string& path, std::string_view name);
    bool Object(const Json& object, const std::string& path, std::string_view name, const Json*& out);
    // An array of at most `maxSize` elements.
    bool Array(const Json& object, const std::string& path, std::string_view name, std::size_t maxSize,
               const Json*& out);
    // A number from `min` to `max`, both included.
    bool Number(const Json& object, const std::string& path, std::string_view name, float min, float max,
                float& out);
    // A whole number from `min` to `max`; 5.0 counts as 5, as the engine's JSON records read it.
    bool Integer(const Json& object, const std::string& path, std::string_view name, int min, int max,
                 int& out);
    bool Bool(const Json& object, const std::string& path, std::string_view name, bool& out);
    bool Text(const Json& object, const std::string& path, std::string_view name, std::string& out);
    // A word out of a fixed list; `out` is its index.
    bool Word(const Json& object, const std::string& path, std::string_view name,
              std::initializer_list<std::string_view> words, int& out);

    static std::string Join(const std::string& path, std::string_view name);
    static std::string Element(std::string_view array, std::size_t index);

private:
    // A number from `min` to `max`; with `whole`, without a fraction.
    bool Ranged(const Json& object, const std::string& path, std::string_view name, double min, double max,
                bool whole, double& out);

    std::string_view source_;
    std::string error_;
};

}  // namespace game
