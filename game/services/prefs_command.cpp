/*
 * Runs one `prefs` action and returns its exit code. The words for list, get and delete are
 * checked before the store is opened, while `Set` parses its own words afterwards. An edit then
 * goes through `Written`, which turns a finished change into a failure if it did not reach the
 * file. Results go to `out` and complaints to `err`, so output can be piped on its own.
 */
#include "game/services/prefs_command.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/core/float_chars.h"
#include "engine/storage/prefs.h"

namespace game {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr std::string_view kUsageText =
    "usage: epoch-dash prefs list | get KEY | set [--int|--float|--text] KEY VALUE | delete KEY";

// Accepts the text only if all of it is a number: "12abc" stops at the "a" and is refused. Empty
// text, a leading space, a leading "+" and values outside the int range are refused too.
std::optional<int> WholeInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> WholeFloat(std::string_view text) {
    float value = 0.0f;
    const auto [end, error] = engine::FloatFromChars(text.data(), text.data() + text.size(), value);
    // The finite check keeps out "inf" and "nan", so without a named kind those words are stored
    // as text.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string Escaped(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Where `char` is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below. The unsigned copy lets UTF-8 text through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            shown += "\\t";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Two digits are always written, so byte 0x07 shows as \x07 and 0x1b as \x1b.
            shown += fmt::format("\\x{:02x}", byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

int Usage(std::ostream& err, std::string_view problem) {
    err << "prefs: " << problem << "\n" << kUsageText << "\n";
    return kUsage;
}

// Options may stand before, between or after the key and the value, because the whole list is
// scanned before anything is stored. The views in `words` point into `args`, which outlives the
// call.
int Set(engine::Prefs& prefs, const std::vector<std::string>& args, std::ostream& err) {
    std::optional<engine::PrefKind> kind;
    std::vector<std::string_view> words;
    bool optionsEnded = false;
    // Starts at 1 because `args[0]` is the word "set" itself.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view word = args[i];
        std::optional<engine::PrefKind> named;
        // Only the first "--" ends the options; a later one is an ordinary word. So `set -- k
        // --int` stores the text "--int" under k.
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && word == "--int") named = engine::PrefKind::Int;
        if (!optionsEnded && word == "--float") named = engine::PrefKind::Float;
        if (!optionsEnded && word == "--text") named = engine::PrefKind::Text;
        if (named) {
            // Repeating the same option is accepted; only two different kinds conflict.
            if (kind && *kind != *named) return Usage(err, "set takes one of --int, --float, --text");
            kind = named;
        } else if (!optionsEnded && word.starts_with("--")) {
            return Usage(err, fmt::format("set does not know the option '{}'", word));
        } else {
            words.push_back(word);
        }
    }
    if (words.size() != 2) return Usage(err, "set needs a KEY and a VALUE");
    const std::string_view key = words[0];
    const std::string_view value = words[1];

    if (!kind) {
        // Int is tried first because a whole number would also read as a float. "5" becomes an int
        // and "1.5" a float, while 2147483648 is one too large for an int and falls through to the
        // float test.
        kind = WholeInt(value)     ? engine::PrefKind::Int
               : WholeFloat(value) ? engine::PrefKind::Float
                                   : engine::PrefKind::Text;
    }
    switch (*kind) {
        case engine::PrefKind::Int:
            // A kind inferred above parses again here with the same result, so the usage error is
            // only reached with an explicit option, as in `--int 1.5`.
            if (const std::optional<int> number = WholeInt(value)) {
                prefs.SetInt(key, *number);
                return kDone;
            }
            return Usage(err, fmt::format("'{}' is not a whole number in the range of an int", value));
        case engine::PrefKind::Float:
            if (const std::optional<float> number = WholeFloat(value)) {
                prefs.SetFloat(key, *number);
                return kDone;
            }
            return Usage(err, fmt::format("'{}' is not a finite number", value));
        case engine::PrefKind::Text:
            prefs.SetString(key, value);
            return kDone;
    }
    // Each case above returns, so only a kind that none of them names gets here.
    return kFailed;
}

// A store that can be read but not written takes a change in memory only, which ends with the command.
int Written(const engine::Prefs& prefs, int result, std::ostream& err) {
    // An earlier failure keeps its own code, so a usage error stays 2 even if the store is not
    // written.
    if (result != kDone || prefs.IsWritten()) return result;
    err << "prefs: the store at " << prefs.File().string() << " cannot be written (see the log above)\n";
    return kFailed;
}

}  // namespace

std::filesystem::path PrefsFile(const std::filesystem::path& dataDir) {
    return dataDir / "prefs.sqlite";
}

int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                    std::ostream& out, std::ostream& err) {
    if (args.empty()) return Usage(err, "no action given");
    const std::string_view action = args[0];
    // `set` passes with any number of words because `Set` counts the key and value itself, after
    // taking out the options.
    const bool known = (action == "list" && args.size() == 1) || (action == "get" && args.size() == 2) ||
                       (action == "delete" && args.size() == 2) || action == "set";
    if (!known) {
        const bool isAction = action == "list" || action == "get" || action == "delete";
        return Usage(err, isAction ? fmt::format("wrong number of words for '{}'", action)
                                   : fmt::format("unknown action '{}'", action));
    }

    // Looking must not make a store where there is none.
    const std::filesystem::path file = PrefsFile(dataDir);
    std::error_code ignored;
    // With the error code argument, `exists` does not throw; a path that cannot be examined counts
    // as having no store. `set` is exempt because it may create the file.
    if (action != "set" && !std::filesystem::exists(file, ignored)) {
        // A missing store lists as empty and counts as success, while get and delete fail because
        // their key cannot be there.
        if (action == "list") return kDone;
        err << "prefs: no key '" << args[1] << "' (there is no store at " << file.string() << ")\n";
        return kFailed;
    }

    const std::unique_ptr<engine::Prefs> prefs = engine::Prefs::Open(file);
    if (!prefs->IsPersistent()) {
        err << "prefs: the store at " << file.string() << " cannot be used (see the log above)\n";
        return kFailed;
    }

    if (action == "list") {
        // Rows appear in the order `Entries` returns them; nothing here sorts.
        for (const engine::PrefEntry& entry : prefs->Entries()) {
            out << Escaped(entry.key) << '\t' << engine::PrefKindName(entry.kind) << '\t'
                << Escaped(entry.value) << '\n';
        }
        return kDone;
    }
    if (action == "set") return Written(*prefs, Set(*prefs, args, err), err);

    const std::string& key = args[1];
    // Looking the key up first also serves delete, which can then report an unknown key instead of
    // succeeding without a change.
    const std::optional<engine::PrefEntry> entry = prefs->Entry(key);
    if (!entry) {
        err << "prefs: no key '" << key << "' in " << file.string() << "\n";
        return kFailed;
    }
    if (action == "get") {
        // Written without `Escaped`, unlike list, so a text with line breaks spans several lines
        // here.
        out << entry->value << '\n';
        return kDone;
    }
    prefs->DeleteKey(key);
    return Written(*prefs, kDone, err);
}

}  // namespace game
