/*
 * Loads the service addresses from a small JSON file and turns every failure into a logged error
 * plus whatever settings could be read. LoadServiceSettings deals with the file and its size, then
 * passes the text to ParseServiceSettings, which also works alone on text from elsewhere.
 */
#include "platform/net/service_settings.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/debug.h"

namespace platform {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// Leaves `into` untouched when the member is absent or of the wrong type, so one bad member does
// not cost the other.
void ReadMember(const nlohmann::json& object, std::string_view file, const char* name,
                std::optional<std::string>& into) {
    auto member = object.find(name);
    if (member == object.end()) return;
    if (!member->is_string()) {
        engine::Debug::LogError("{}: \"{}\" must be a string, it is {}; ignored", file, name,
                                member->type_name());
        return;
    }
    into = member->get<std::string>();
}

}  // namespace

ServiceSettings LoadServiceSettings(const std::filesystem::path& file) {
    ServiceSettings settings;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        // No file is the ordinary offline setup; a failed look-up is left to the read below.
        if (!error) return settings;
    }
    std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        engine::Debug::LogError("{}: cannot read service settings: {}", file.string(), error.message());
        return settings;
    }
    // Checked before reading, so an oversized file is not pulled into memory.
    if (size > kMaxFileBytes) {
        engine::Debug::LogError("{}: service settings are larger than {} bytes; ignored", file.string(),
                                kMaxFileBytes);
        return settings;
    }
    std::ifstream stream(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without end-of-file and lands here. An
    // empty file that opened goes on to the parser, which rejects it as invalid JSON.
    if (!stream && !stream.eof()) {
        engine::Debug::LogError("{}: cannot read service settings", file.string());
        return settings;
    }
    return ParseServiceSettings(text, file.string());
}

ServiceSettings ParseServiceSettings(std::string_view text, std::string_view name) {
    ServiceSettings settings;
    // With exceptions switched off by the last argument, a syntax error yields a discarded value,
    // which has to be tested before any other use.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        engine::Debug::LogError("{}: service settings are not valid JSON; ignored", name);
        return settings;
    }
    if (!document.is_object()) {
        engine::Debug::LogError("{}: service settings must be a JSON object, it is {}; ignored", name,
                                document.type_name());
        return settings;
    }
    ReadMember(document, name, "remote_url", settings.remoteUrl);
    ReadMember(document, name, "analytics_url", settings.analyticsUrl);
    return settings;
}

}  // namespace platform
