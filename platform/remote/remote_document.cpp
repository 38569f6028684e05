#include "platform/remote/remote_document.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

// nlohmann prefixes its messages with "[json.exception.x.n] "; the reason alone reads better in a log.
std::string Reason(const std::exception& error) {
    std::string_view text = error.what();
    if (!text.empty() && text.front() == '[') {
        std::size_t end = text.find("] ");
        if (end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    return std::string(text);
}

RemoteDocument Refuse(std::string_view source, std::string reason) {
    RemoteDocument document;
    document.refused = true;
    document.problems.push_back(fmt::format("{}: remote settings refused: {}", source, reason));
    return document;
}

}  // namespace

RemoteDocument ParseRemoteDocument(std::string_view text, std::string_view source) {
    if (text.size() > kMaxRemoteDocumentBytes) {
        return Refuse(source, fmt::format("larger than {} bytes", kMaxRemoteDocumentBytes));
    }
    try {
        nlohmann::json json;
        try {
            json = nlohmann::json::parse(text);
        } catch (const std::exception& error) {
            // Also a number too large for a double ("1e999"), which nlohmann reports as out of range.
            return Refuse(source, "not valid JSON (" + Reason(error) + ")");
        }
        if (!json.is_object()) {
            return Refuse(source, fmt::format("not a JSON object but {}", json.type_name()));
        }
        RemoteDocument document;
        for (const auto& [key, value] : json.items()) {
            // One bad key refuses the whole document: the operator meant it as a set, and half of it
            // could pair a new interval with an old switch.
            if (!value.is_number()) {
                return Refuse(source, fmt::format("\"{}\" is {}, not a number", key, value.type_name()));
            }
            document.values.emplace(key, value.get<double>());
        }
        return document;
    } catch (const std::exception& error) {
        return Refuse(source, Reason(error));
    } catch (...) {
        return Refuse(source, "unreadable");
    }
}

}  // namespace platform
