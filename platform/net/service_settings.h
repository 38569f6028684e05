#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The operator's settings of the services, from `settings.json` in the data folder:
//   {"remote_url": "https://example.org/epoch-dash/remote.json", "analytics_url": "https://collector/ingest"}
// Both members are optional. "remote_url" may also be a file path.
struct ServiceSettings {
    std::optional<std::string> remoteUrl;
    std::optional<std::string> analyticsUrl;
};

// A missing file gives empty settings silently; a file that cannot be read, is not a JSON object, or holds
// a member of the wrong type is logged once with the file and the member, and what could be read is kept.
ServiceSettings LoadServiceSettings(const std::filesystem::path& file);

// The same for settings already read as text (the browser fetches them beside the page); `name` is what
// the logged errors call them.
ServiceSettings ParseServiceSettings(std::string_view text, std::string_view name);

}  // namespace platform
