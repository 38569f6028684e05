/*
 * Holds the text checks that decide whether a transfer may start and how long a server asks
 * callers to wait. RefusedRequest builds on the URL tests and returns a reason instead of
 * throwing, so an empty string means go ahead.
 */
#include "platform/net/http_url.h"

#include <algorithm>
#include <cctype>
#include <charconv>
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

std::optional<std::chrono::seconds> RetryAfterSeconds(std::string_view headerLine) {
    constexpr std::string_view kName = "retry-after:";
    if (!StartsWithNoCase(headerLine, kName)) return std::nullopt;
    std::string_view value = headerLine.substr(kName.size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    long long seconds = 0;
    // "Retry-After: 120" followed by a carriage return gives 120, as trailing white space is
    // tolerated. "120 s" fails on the rest, a date fails on its first letter, and a number too big
    // for long long comes back as an error.
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    bool rest = std::all_of(end, value.data() + value.size(),
                            [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    if (error != std::errc() || end == value.data() || !rest || seconds < 0) return std::nullopt;
    return std::chrono::seconds(seconds);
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

namespace platform {
namespace {

// A path beside the page, like "settings.json": no scheme, no host and no absolute path.
bool IsPageRelative(std::string_view url) {
    // A colon is refused anywhere, even in a query such as "a.json?t=1:2". The leading slash test
    // also stops "//host/a.json", which a page would resolve to another host.
    return !url.empty() && url.front() != '/' && url.find(':') == std::string_view::npos &&
           std::none_of(url.begin(), url.end(),
                        [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::string RefusedRequest(const HttpRequest& request, bool pageRelative) {
    if (!IsHttpUrl(request.url) && !(pageRelative && IsPageRelative(request.url))) {
        return request.url + ": not an http or https URL";
    }
    // The comparison is case-sensitive, so "get" is refused.
    if (request.method != "GET" && request.method != "POST") {
        return request.url + ": unsupported method " + request.method;
    }
    return {};
}

}  // namespace platform
