/*
 * Prints the contents of an analytics store as text for the command line. RunEventsCommand first
 * has ParseWords check the arguments, then opens the store for reading and prints either the user
 * record or the events that match, streaming them from the store's callback to the output. Plain
 * output passes its texts through WriteEscaped, so tabs and line ends in the output are always
 * separators. Results go to `out` and problems to `err`.
 */
#include "platform/analytics/events_command.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/core/float_chars.h"
#include "platform/analytics/analytics_store.h"
#include "platform/analytics/event_json.h"
#include "platform/analytics/sqlite_analytics.h"

namespace platform {

namespace {

constexpr std::string_view kUsage =
    "usage: epoch-dash events [--tail N] [--name NAME] [--json]\n"
    "       epoch-dash events --user\n";

// Keeps one event on one line whatever its texts hold.
void WriteEscaped(std::ostream& out, std::string_view text) {
    constexpr std::string_view kHex = "0123456789abcdef";
    for (const char c : text) {
        // Plain char may be signed, and then a byte such as 0xc3 would be negative, pass for a
        // control character and give a bad index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            // Doubled so that the escapes can be read back: a real line feed prints as \n, a
            // backslash followed by an n as \\n.
            case '\\':
                out << "\\\\";
                break;
            case '\t':
                out << "\\t";
                break;
            case '\n':
                out << "\\n";
                break;
            case '\r':
                out << "\\r";
                break;
            default:
                // Byte 0x1b splits into 1 and b and prints as \x1b. Bytes from 0x80 up pass
                // unchanged, which keeps UTF-8 text readable.
                if (byte < 0x20 || byte == 0x7f) {
                    out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xf];
                } else {
                    out << c;
                }
        }
    }
}

void WriteNumber(std::ostream& out, double number) {
    // Spelled out here so that a NaN prints the same whatever its sign or payload.
    if (std::isnan(number)) {
        out << "nan";
        return;
    }
    std::array<char, 32> text{};
    const auto written = engine::FloatToChars(text.data(), text.data() + text.size(), number);
    // The length comes from the returned end pointer, since the conversion's result is used as a
    // range and not as a terminated string.
    out << std::string_view(text.data(), static_cast<std::size_t>(written.ptr - text.data()));
}

void WritePlain(std::ostream& out, const analytics::StoredEvent& event) {
    out << event.seq << '\t';
    WriteEscaped(out, event.time);
    out << '\t';
    WriteEscaped(out, event.name);
    for (const analytics::OwnedParameter& parameter : event.parameters) {
        out << '\t';
        WriteEscaped(out, parameter.name);
        out << '=';
        if (parameter.isNumber) {
            WriteNumber(out, parameter.number);
        } else {
            WriteEscaped(out, parameter.text);
        }
    }
    out << '\n';
}

// The optionals keep "not given" apart from a given value, so `--tail 0` differs from no --tail.
struct Words {
    std::optional<std::size_t> tail;
    std::optional<std::string> name;
    bool json = false;
    bool user = false;
};

std::optional<std::size_t> ParseCount(std::string_view text) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "10" gives 10, while "10x" stops before the x, "-1" has
    // no digits an unsigned parse accepts, and a value too large for size_t reports an error.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Empty (after writing why on `err`) for words this command does not take.
std::optional<Words> ParseWords(const std::vector<std::string>& args, std::ostream& err) {
    Words words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const bool hasValue = i + 1 < args.size();
        if (word == "--tail") {
            // The assignment is part of the test: a count that does not parse leaves `tail` empty
            // and ends the parse. When --tail is repeated, the last one wins.
            if (!hasValue || !(words.tail = ParseCount(args[i + 1]))) {
                err << "events: --tail needs a count of events (0 or more)\n";
                return std::nullopt;
            }
            ++i;
        } else if (word == "--name") {
            if (!hasValue) {
                err << "events: --name needs an event name\n";
                return std::nullopt;
            }
            // Takes the next word whatever it looks like, so `--name --json` looks for events
            // named "--json".
            words.name = args[++i];
        } else if (word == "--json") {
            words.json = true;
        } else if (word == "--user") {
            words.user = true;
        } else {
            err << "events: unknown word '" << word << "'\n";
            return std::nullopt;
        }
    }
    // Checked after the loop, so the order of the words does not matter. `--tail 0` conflicts too,
    // because presence is tested and not the value.
    if (words.user && (words.tail || words.name || words.json)) {
        err << "events: --user does not go with --tail, --name or --json\n";
        return std::nullopt;
    }
    return words;
}

}  // namespace

int RunEventsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                     std::ostream& out, std::ostream& err) {
    const std::optional<Words> words = ParseWords(args, err);
    if (!words) {
        err << kUsage;
        return 2;
    }

    // Reached only with valid words, so a mistyped command does not touch the store.
    analytics::AnalyticsStore store(dataDir / SqliteAnalytics::kFileName);
    const std::string file = store.file().string();
    std::string why;
    switch (store.OpenForReading(why)) {
        case analytics::AnalyticsStore::Outcome::kReady:
            break;
        case analytics::AnalyticsStore::Outcome::kMissing:
            err << "events: no analytics store at '" << file << "'\n";
            return 1;
        default:
            err << "events: cannot read '" << file << "' as an analytics store (" << why << ")\n";
            return 1;
    }

    if (words->user) {
        const std::optional<analytics::UserRecord> user = store.ReadUser(why);
        if (!user) {
            err << "events: cannot read '" << file << "' (" << why << ")\n";
            return 1;
        }
        out << "user_id\t";
        WriteEscaped(out, user->userId);
        out << '\n';
        for (const auto& [name, value] : user->properties) {
            WriteEscaped(out, name);
            out << '\t';
            WriteEscaped(out, value);
            out << '\n';
        }
        return 0;
    }

    analytics::EventQuery query;
    query.name = words->name;
    query.limit = words->tail;
    // Makes the limit count from the newest event: with seqs 1 to 10, `--tail 3` shows 8, 9 and
    // 10.
    query.fromEnd = true;
    const bool json = words->json;
    const bool read = store.ReadEvents(
        query,
        [&](const analytics::StoredEvent& event) {
            // Lines are written while the store is still being read, so a read that fails midway
            // can leave some events on `out` before the command returns 1.
            if (json) {
                out << analytics::EventJsonLine(event) << '\n';
            } else {
                WritePlain(out, event);
            }
        },
        why);
    if (!read) {
        err << "events: cannot read '" << file << "' (" << why << ")\n";
        return 1;
    }
    return 0;
}

}  // namespace platform
