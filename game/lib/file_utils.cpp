/*
 * Finds names and identifiers with plain string searches: Stem isolates the text, ReplaceAll
 * rewrites separators, and Trim runs last.
 */
#include "game/lib/file_utils.h"

namespace game {

namespace {

// The last part's text before its first ".", or nothing when it has no ".".
std::string_view Stem(std::string_view pathOrUrl) {
    const std::size_t slash = pathOrUrl.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? pathOrUrl : pathOrUrl.substr(slash + 1);
    // The first dot counts, so "a/v1.2.json" gives "v1".
    const std::size_t dot = last.find('.');
    return dot == std::string_view::npos ? std::string_view{} : last.substr(0, dot);
}

std::string Trim(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    return std::string(text.substr(begin, text.find_last_not_of(' ') - begin + 1));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    // The text shrinks past each match, so inserted text is not searched again. `from` must not be
    // empty, or it would match at 0 forever.
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from)) {
        out.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    return out.append(text);
}

}  // namespace

std::string FileUtils::GetNameByPath(std::string_view pathOrUrl) {
    return Trim(Stem(pathOrUrl));
}

std::string FileUtils::GetIdByPath(std::string_view pathOrUrl) {
    // " - " has to go first: "A - B" becomes "A_B", while replacing "-" first would end in
    // "A___B".
    return Trim(ReplaceAll(ReplaceAll(ReplaceAll(Stem(pathOrUrl), " - ", "_"), "-", "_"), " ", "_"));
}

}  // namespace game
