/*
 * Stores records and raw bytes as files, and downloads pictures and JSON through coroutines that
 * wait frame by frame. Names given by callers pass through FileNameToPath, which keeps them inside
 * the data folder, and writes go through WriteReplacing, which swaps in a finished file. Saved
 * records are wrapped with their type and version by Wrap and checked by Unwrap on loading.
 * Downloads report through the callback they are given, which may be empty. The folder and the
 * network state are shared by the whole class.
 */
#include "game/lib/file_extend.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/core/data_folder.h"
#include "engine/core/time.h"
#include "engine/render/png.h"

namespace game {

namespace {

// The default folder is resolved on first use. Returning a reference lets SetDataFolder replace
// the one stored value that later calls read.
std::filesystem::path& Folder() {
    static std::filesystem::path folder = engine::DataFolder::Resolve(std::nullopt);
    return folder;
}

// Downloaded pictures are decoded from a file; the process id keeps parallel games apart.
std::filesystem::path DownloadScratchFile() {
    // The counter gives each download in this process its own file, so overlapping ones do not
    // overwrite each other.
    static std::atomic<unsigned> next{0};
    return std::filesystem::temp_directory_path() /
           ("epoch-dash-" + std::to_string(::getpid()) + "-" + std::to_string(next++) + ".png");
}

}  // namespace

void FileExtend::OnDestroy() {
    // If a later component has already taken over in Awake, destroying an older one must not clear
    // the newer pointer.
    if (instance == this) instance = nullptr;
}

bool FileExtend::IsConnected() {
    // Without a reachability callback the device counts as offline. Both shared fields are
    // refreshed on each call.
    network = reachability ? reachability() : NetworkReachability::NotReachable;
    isConnected = network != NetworkReachability::NotReachable;
    return isConnected;
}

std::string FileExtend::NetworkType() {
    // Called for its side effect: it refreshes the network field that the switch reads.
    IsConnected();
    switch (network) {
        case NetworkReachability::CarrierDataNetwork:
            return "Mobile";
        case NetworkReachability::LocalAreaNetwork:
            return "Wifi";
        default:
            return "Unknow";
    }
}

void FileExtend::SetDataFolder(std::filesystem::path folder) {
    Folder() = std::move(folder);
}

const std::filesystem::path& FileExtend::DataFolder() {
    return Folder();
}

std::optional<std::filesystem::path> FileExtend::FileNameToPath(std::string_view fileName) {
    const std::filesystem::path name(fileName);
    // Joining a rooted path would replace the data folder instead of extending it, so such names
    // are refused before the walk.
    bool refused = name.empty() || name.has_root_name() || name.has_root_directory();
    std::filesystem::path path = Folder();
    // Each step is checked as the path grows: "saves/a.gd" tests the folder "saves" and then the
    // file. A part that does not exist yet is not a link, so new files pass.
    for (const auto& part : name) {
        if (refused) break;
        path /= part;
        std::error_code error;
        refused = part == ".." || std::filesystem::is_symlink(path, error);
    }
    if (refused) {
        engine::Debug::LogWarning("[FileExtend] refused the file name \"{}\": it would leave the data folder",
                                  fileName);
        return std::nullopt;
    }
    return path;
}

void FileExtend::DeleteData(std::string_view fileName) {
    if (const auto path = FileNameToPath(std::string(fileName) + ".gd")) Delete(*path);
}

// A file that is already absent is no error for remove, so deleting twice logs nothing.
void FileExtend::Delete(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) engine::Debug::LogError("[FileExtend] Delete: {}", error.message());
}

void FileExtend::Save(const std::function<void(FileStatus)>& status, const std::filesystem::path& path,
                      std::string_view fileBytes) {
    std::string error;
    std::error_code folderError;
    // A bare file name has no parent, and creating an empty path would fail, so the step is
    // skipped.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), folderError);
    if (folderError) error = "cannot create " + path.parent_path().string() + ": " + folderError.message();
    // The write is tried only when the folder step left no error, which also keeps that first
    // message for the log.
    if (error.empty() && WriteReplacing(path, fileBytes, error)) {
        engine::Debug::Log("Saved Data to: {}", path.string());
        if (status) status(FileStatus::Success);
        return;
    }
    engine::Debug::LogWarning("Failed To Save Data to: {}", path.string());
    engine::Debug::LogWarning("Error: {}", error);
    // Folder and write failures both arrive here as NotFound; the actual cause is only in the log.
    if (status) status(FileStatus::NotFound);
}

// Empty parts count as well: "a/b/c/" splits into four and gives "b/c/".
std::string FileExtend::HideUrl(std::string_view url) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t slash = url.find('/', start);
        parts.push_back(url.substr(start, slash == std::string_view::npos ? url.npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (parts.size() < 3) return {};
    const std::size_t n = parts.size();
    return std::string(parts[n - 3]) + "/" + std::string(parts[n - 2]) + "/" + std::string(parts[n - 1]);
}

// The callback and the URL are taken by value because the coroutine still needs them after the
// caller's statement has ended.
engine::Routine FileExtend::DOLoadTexture(
    std::function<void(std::shared_ptr<engine::Texture>, FileStatus)> result, std::string url) {
    PendingDownload download(url, kMaxTextureBytes);
    // The transfer reports no partial progress, so the stall timer runs until the answer is in. It follows
    // the real-time clock: on the scaled one a paused game (time scale 0) would wait for ever.
    constexpr float kProgress = 0.0f;
    float stalled = 0.0f;
    while (!download.Done()) {
        stalled += engine::Time::unscaledDeltaTime();
        // Returning here keeps the later code from reading a response that has not arrived.
        if (stalled >= kStallSeconds) {
            engine::Debug::LogError("[FileHelper] DOLoadTexture: {} TimeOut", HideUrl(url));
            if (result) result(nullptr, FileStatus::TimeOut);
            co_return;
        }
        if (OnProcessChanged) OnProcessChanged(kProgress);
        co_await engine::NextFrame{};
    }
    const platform::HttpResponse& response = download.response();
    if (!response.Ok()) {
        engine::Debug::LogError(
            "[FileHelper] DOLoadTexture: {}",
            response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error);
        if (result) result(nullptr, FileStatus::Fail);
        co_return;
    }
    const std::filesystem::path scratch = DownloadScratchFile();
    std::string error;
    std::shared_ptr<engine::Texture> texture;
    // The decoder takes a path, so the body is written out first. If the write fails, the texture
    // stays null and the check below handles it together with a failed decode.
    if (WriteReplacing(scratch, response.body, error)) texture = engine::LoadPng(scratch);
    // Runs whether or not decoding worked, so no scratch file is left behind on either path.
    Delete(scratch);
    if (!texture) {
        engine::Debug::LogError("[FileHelper] DOLoadTexture: {} is not a PNG picture {}", HideUrl(url),
                                error);
        if (result) result(nullptr, FileStatus::Fail);
        co_return;
    }
    engine::Debug::Log("[FileHelper] DOLoadTexture: {}", HideUrl(url));
    if (result) result(std::move(texture), FileStatus::Success);
}

engine::Routine FileExtend::DOLoadSprite(std::string url,
                                         std::function<void(std::optional<engine::Sprite>)> result) {
    std::shared_ptr<engine::Texture> texture;
    // The callback writes to a local of this coroutine, which stays alive while the inner one is
    // awaited. Failure and timeout both leave the texture null.
    co_await DOLoadTexture(
        [&texture](std::shared_ptr<engine::Texture> loaded, FileStatus status) {
            if (status == FileStatus::Success) texture = std::move(loaded);
        },
        std::move(url));
    if (!result) co_return;
    if (!texture) {
        result(std::nullopt);
        co_return;
    }
    // The size is read before the call because the texture is moved in the same argument list,
    // where the order of evaluation is not fixed.
    const auto width = static_cast<float>(texture->width);
    const auto height = static_cast<float>(texture->height);
    result(engine::Sprite::FromPixels(std::move(texture), 0.0f, 0.0f, width, height));
}

// The header's closing brace is removed so that the data can be appended as a last member: type
// "A", version 1 and data {} give {"type":"A","version":1,"data":{}}. dataJson is inserted without
// parsing and must be a valid JSON object.
std::string FileExtend::Wrap(std::string_view type, int version, std::string_view dataJson) {
    nlohmann::json header = {{"type", type}, {"version", version}};
    std::string text = header.dump();
    text.pop_back();
    return text + ",\"data\":" + std::string(dataJson) + "}";
}

std::optional<std::string> FileExtend::Unwrap(std::string_view fileName, std::string_view text,
                                              std::string_view type, int version) {
    // With exceptions switched off, broken text gives a discarded value, which fails the object
    // test below.
    const nlohmann::json file = nlohmann::json::parse(text, nullptr, false);
    std::string problem;
    // Each contains test must precede its lookup, since a const JSON object may not be indexed
    // with a missing key.
    if (!file.is_object() || !file.contains("type") || !file["type"].is_string() ||
        !file.contains("version") || !file["version"].is_number_integer() || !file.contains("data") ||
        !file["data"].is_object()) {
        problem = "not a record file";
    } else if (file["type"].get<std::string>() != type) {
        problem = "holds a " + file["type"].get<std::string>() + " record, not a " + std::string(type);
    } else if (file["version"].get<int>() > version) {
        problem = "version " + std::to_string(file["version"].get<int>()) +
                  " is newer than this game reads (" + std::to_string(version) + ")";
    }
    if (!problem.empty()) {
        engine::Debug::LogError("[LoadData]: Exception: {} {}", fileName, problem);
        return std::nullopt;
    }
    return file["data"].dump();
}

// Writes beside the target and then renames, so a failed write leaves the old file untouched. The
// folder must already exist; Save creates it before calling.
bool FileExtend::WriteReplacing(const std::filesystem::path& path, std::string_view bytes,
                                std::string& error) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing before the test brings out errors still hidden in the buffer. The enclosing
        // block then closes the file before the rename.
        out.flush();
        if (!out) {
            error = "cannot write " + temporary.string();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, path, renamed);
    if (renamed) {
        error = "cannot replace " + path.string() + ": " + renamed.message();
        std::filesystem::remove(temporary, renamed);
        return false;
    }
    return true;
}

// An empty file gives an empty string; only one that cannot be opened gives no value.
std::optional<std::string> FileExtend::ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Malformed text throws here, so pass only JSON that has just been serialised.
std::string FileExtend::Indented(std::string_view json) {
    return nlohmann::json::parse(json).dump(2);
}

// Call only once the download is done. An empty body counts as a failure even when the status is
// good.
std::optional<std::string> FileExtend::CheckedJsonBody(const PendingDownload& download,
                                                       std::string_view url) {
    const platform::HttpResponse& response = download.response();
    if (!response.Ok() || response.body.empty()) {
        engine::Debug::LogWarning(
            "[FileHelper] DODownloadJson: {} {}", HideUrl(url),
            response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error);
        return std::nullopt;
    }
    return response.body;
}

}  // namespace game
