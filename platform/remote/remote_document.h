#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A remote settings document is at most this large; a larger one is refused whole.
inline constexpr std::size_t kMaxRemoteDocumentBytes = 64 * 1024;

using RemoteValues = std::map<std::string, double, std::less<>>;

struct RemoteDocument {
    // The keys whose value is a number. Huge values are kept as they are; the game clamps.
    RemoteValues values;
    // The single reason, naming the source and the key, when refused; empty otherwise.
    std::vector<std::string> problems;
    // Not JSON, not an object, too large, a number out of range or a key whose value is not a number:
    // nothing of it is used, and the last good values stay.
    bool refused = false;
};

// Parses `text`, a JSON object of key -> number, read from `source` (a file path or a URL, for the messages).
// Never throws.
RemoteDocument ParseRemoteDocument(std::string_view text, std::string_view source);

}  // namespace platform
