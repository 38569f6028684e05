#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/text_asset.h"
#include "engine/render/texture.h"
#include "engine/storage/json_record.h"
#include "engine/ui/sprite.h"
#include "game/lib/pending_download.h"

namespace game {

enum class FileStatus {
    Fail = -1,
    Download = 0,
    Success = 1,
    TimeOut = 2,
    NoInternet = 3,
    NotFound = 4,
    Exception = 5
};

enum class NetworkReachability { NotReachable = 0, CarrierDataNetwork = 1, LocalAreaNetwork = 2 };

// A record that can be saved as a data file: a JSON record that names its type and version, so a file of
// another record, or one written by a newer game, is refused rather than half read.
template <class T>
concept DataRecord = engine::JsonRecord<T> && requires {
    { T::kRecordType } -> std::convertible_to<std::string_view>;
    { T::kRecordVersion } -> std::convertible_to<int>;
};

// Files in the data folder and downloads. Everything is class-wide; the component only registers itself.
class FileExtend : public engine::Component {
public:
    // A texture download that brings no answer for this long, on the real-time clock, gives up.
    static constexpr float kStallSeconds = 5.0f;
    static constexpr std::size_t kMaxJsonBytes = 1024 * 1024;
    static constexpr std::size_t kMaxTextureBytes = 16 * 1024 * 1024;

    static inline FileExtend* instance = nullptr;
    static inline bool isConnected = false;
    static inline NetworkReachability network = NetworkReachability::NotReachable;
    // What the device reports; the desktop has no reachability service, so it answers nothing by default.
    static inline std::function<NetworkReachability()> reachability;
    // Raised once per frame while a texture downloads, with the last progress (0 to 1).
    static inline std::function<void(float)> OnProcessChanged;

    void Awake() override { instance = this; }
    void OnDestroy() override;

    static bool IsConnected();
    // "Mobile", "Wifi" or "Unknow".
    static std::string NetworkType();

    // Where data files live: the engine's data folder unless set otherwise.
    static void SetDataFolder(std::filesystem::path folder);
    static const std::filesystem::path& DataFolder();
    // The data folder joined with `fileName`; empty, with a warning, when the name would leave the folder
    // (an absolute path, "..", or a link on the way).
    static std::optional<std::filesystem::path> FileNameToPath(std::string_view fileName);

    template <DataRecord T>
    static bool SaveData(std::string_view fileName, const T& data);
    template <DataRecord T>
    static std::optional<T> LoadData(std::string_view fileName);
    static void DeleteData(std::string_view fileName);
    static void Delete(const std::filesystem::path& path);

    // Writes the bytes through a temporary file, so a crash never leaves half a file; creates the folder.
    static void Save(const std::function<void(FileStatus)>& status, const std::filesystem::path& path,
                     std::string_view fileBytes);
    template <engine::JsonRecord T>
    static bool SaveItemJson(const T& data, const std::filesystem::path& path);

    // The last three "/"-separated parts of `url`, so logs never show the host; empty with fewer parts.
    static std::string HideUrl(std::string_view url);

    // T: engine::TextAsset, std::vector<uint8_t> (the text resource's bytes), engine::AudioClip or
    // engine::Texture. The result points into the registry's cache, or at a value that lives for the call.
    template <class T>
    static engine::Routine DOLoadRes(std::function<void(const T*, FileStatus)> result, std::string fileName);
    template <engine::JsonRecord T>
    static engine::Routine DODownloadJson(std::function<void(std::optional<T>, FileStatus)> result,
                                          std::string url);
    static engine::Routine DOLoadTexture(
        std::function<void(std::shared_ptr<engine::Texture>, FileStatus)> result, std::string url);
    static engine::Routine DOLoadSprite(std::string url,
                                        std::function<void(std::optional<engine::Sprite>)> result);

private:
    static std::string Wrap(std::string_view type, int version, std::string_view dataJson);
    // The data member's JSON of a record file, or empty with an error logged when the file is not a record
    // of `type` at `version` or older.
    static std::optional<std::string> Unwrap(std::string_view fileName, std::string_view text,
                                             std::string_view type, int version);
    static bool WriteReplacing(const std::filesystem::path& path, std::string_view bytes, std::string& error);
    static std::optional<std::string> ReadFile(const std::filesystem::path& path);
    static std::string Indented(std::string_view json);
    static std::optional<std::string> CheckedJsonBody(const PendingDownload& download, std::string_view url);
};

template <DataRecord T>
bool FileExtend::SaveData(std::string_view fileName, const T& data) {
    const auto path = FileNameToPath(std::string(fileName) + ".gd");
    std::string error = "the name leaves the data folder";
    if (path && WriteReplacing(*path, Wrap(T::kRecordType, T::kRecordVersion, engine::ToJson(data)), error)) {
        engine::Debug::Log("[SaveData] Done: {}\n{}", fileName, path->string());
        return true;
    }
    engine::Debug::LogError("[SaveData] Exception: {} {}", fileName, error);
    return false;
}

template <DataRecord T>
std::optional<T> FileExtend::LoadData(std::string_view fileName) {
    const auto path = FileNameToPath(std::string(fileName) + ".gd");
    if (!path) return std::nullopt;
    const std::optional<std::string> text = ReadFile(*path);
    if (!text) {
        engine::Debug::LogWarning("[LoadData] Error {} NOT found", fileName);
        return std::nullopt;
    }
    const std::optional<std::string> json = Unwrap(fileName, *text, T::kRecordType, T::kRecordVersion);
    if (!json) return std::nullopt;
    T record{};
    const engine::JsonResult read = engine::FromJson(*json, record, path->string());
    if (!read.Ok() || !read.skippedMembers.empty()) {
        engine::Debug::LogError("[LoadData]: Exception: {} {}", fileName,
                                read.Ok() ? "a member of the wrong type" : read.error);
        return std::nullopt;
    }
    engine::Debug::Log("[LoadData] Done: {}", fileName);
    return record;
}

template <engine::JsonRecord T>
bool FileExtend::SaveItemJson(const T& data, const std::filesystem::path& path) {
    std::string error;
    if (!WriteReplacing(path, Indented(engine::ToJson(data)), error)) {
        engine::Debug::LogError("[SaveItemJson] {}: {}", path.string(), error);
        return false;
    }
    engine::Debug::Log("File created: {}", path.string());
    return true;
}

template <class T>
engine::Routine FileExtend::DOLoadRes(std::function<void(const T*, FileStatus)> result,
                                      std::string fileName) {
    constexpr bool kBytes = std::is_same_v<T, std::vector<uint8_t>>;
    using Kind = std::conditional_t<kBytes, engine::TextAsset, T>;
    if constexpr (!std::is_same_v<Kind, engine::TextAsset> && !std::is_same_v<Kind, engine::AudioClip> &&
                  !std::is_same_v<Kind, engine::Texture>) {
        if (result) result(nullptr, FileStatus::Fail);
        co_return;
    } else {
        // The registry loads on the spot; the frame's wait keeps the call as asynchronous as callers expect.
        co_await engine::NextFrame{};
        const Kind* found = engine::Resources::Current().Load<Kind>(fileName);
        if (!result) co_return;
        if (!found) {
            result(nullptr, FileStatus::NotFound);
        } else if constexpr (kBytes) {
            const std::vector<uint8_t> bytes(found->text.begin(), found->text.end());
            result(&bytes, FileStatus::Success);
        } else {
            result(found, FileStatus::Success);
        }
    }
}

template <engine::JsonRecord T>
engine::Routine FileExtend::DODownloadJson(std::function<void(std::optional<T>, FileStatus)> result,
                                           std::string url) {
    PendingDownload download(url, kMaxJsonBytes);
    while (!download.Done()) co_await engine::NextFrame{};
    const std::optional<std::string> body = CheckedJsonBody(download, url);
    if (!body) {
        if (result) result(std::nullopt, FileStatus::Fail);
        co_return;
    }
    T record{};
    const engine::JsonResult read = engine::FromJson(*body, record, HideUrl(url));
    if (!read.Ok()) {
        engine::Debug::LogError("[FileHelper] DODownloadJson: {}", read.error);
        if (result) result(std::nullopt, FileStatus::Exception);
        co_return;
    }
    if (result) result(std::move(record), FileStatus::Success);
}

}  // namespace game
