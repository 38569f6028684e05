#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct HttpRequest;

// Case-insensitive prefix test for URL schemes and header names.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// The pause a "Retry-After:" header line asks for in seconds; nothing for other lines and for the
// HTTP-date form, where the caller falls back to its own default.
std::optional<std::chrono::seconds> RetryAfterSeconds(std::string_view headerLine);

// Why a transfer must not start (a URL that is not http(s), a method other than GET and POST), naming
// the URL; empty when it may. `pageRelative` also lets through a URL relative to the page.
std::string RefusedRequest(const HttpRequest& request, bool pageRelative = false);

}  // namespace platform
