#include "platform/net/http_url.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/net/http_client.h"

namespace platform {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool IsHttpUrl(const std::string& text) {
    std::string_view rest;
    if (StartsWithNoCase(text, "http://")) {
        rest = std::string_view(text).substr(7);
    } else if (StartsWithNoCase(text, "https://")) {
        rest = std::string_view(text).substr(8);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
    return std::none_of(rest.begin(), rest.end(),
                        [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace platform
