/*
 * Decides whether a file can be an SQLite database and, when its content is unusable, renames it
 * out of the way together with its log files. A caller can test the leading bytes before SQLite
 * touches the file, sort SQLite's later result codes into damage and other trouble, and hand a
 * damaged file over for renaming. The functions keep no state between calls, and their only
 * effects on disk are renames.
 */
#include "engine/storage/move_aside.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

// Companions SQLite keeps next to a database; they belong to its content, so they move with it.
constexpr std::array<std::string_view, 3> kCompanionSuffixes{"-wal", "-shm", "-journal"};

fs::path WithSuffix(fs::path path, std::string_view suffix) {
    path += suffix;
    return path;
}

// Looks at the link itself, so a dangling symlink still counts as present. A status that cannot be
// read counts as absent.
bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

std::string LocalTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    std::array<char, 32> text{};
    // Eight digits, a dash and six digits make 15 characters, which fit the 32-byte buffer with
    // the terminator.
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return {text.data(), length};
}

}  // namespace

std::string PathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

bool IsContentError(int code) {
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xff gives 11, SQLITE_CORRUPT.
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:
        case SQLITE_SCHEMA:
        case SQLITE_FORMAT:
        case SQLITE_MISMATCH:
            return true;
        default:
            return false;
    }
}

std::optional<std::string> ForeignContent(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) {
        return std::nullopt;
    }
    if (size == 0) {
        const fs::path log = WithSuffix(file, "-wal");
        // On failure file_size returns the largest possible value, which would pass the > 0 test,
        // so the error has to be checked as well.
        if (fs::is_regular_file(log, error) && fs::file_size(log, error) > 0 && !error) {
            return "the database is empty but has a write-ahead log";
        }
        return std::nullopt;
    }
    // The last of the 16 header bytes is a NUL, so the length is given; without it the view would
    // stop at 15.
    constexpr std::string_view kHeader{"SQLite format 3\0", 16};
    std::array<char, kHeader.size()> header{};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    // Comparing only the bytes actually read makes a short file fail too: 5 bytes can never equal
    // 16.
    if (std::string_view(header.data(), static_cast<std::size_t>(in.gcount())) != kHeader) {
        return std::string(sqlite3_errstr(SQLITE_NOTADB)) + " (it does not start with the SQLite header)";
    }
    return std::nullopt;
}

std::optional<fs::path> MoveAside(const fs::path& file, std::string_view reason, std::string_view owner) {
    const std::string stamp = LocalTimestamp();
    fs::path aside;
    for (int counter = 0;; ++counter) {
        std::string name = ".corrupt-";
        name += stamp;
        if (counter > 0) {
            name += '-';
            name += std::to_string(counter);
        }
        // Tries the plain stamp first, then "-1", "-2" and so on. A name counts as taken if even
        // one companion name is in use, because a rename can replace an existing file.
        aside = WithSuffix(file, name);
        bool taken = Exists(aside);
        for (const std::string_view suffix : kCompanionSuffixes) {
            taken = taken || Exists(WithSuffix(aside, suffix));
        }
        if (!taken) {
            break;
        }
    }

    std::error_code error;
    // The main file goes first: if this fails, nothing has moved and the companions still lie
    // beside the file they belong to.
    fs::rename(file, aside, error);
    if (error) {
        spdlog::error(
            "{}: '{}' cannot be read as a store ({}) and could not be moved aside to '{}' ({}); "
            "leaving it untouched",
            owner, PathText(file), reason, PathText(aside), error.message());
        return std::nullopt;
    }
    for (const std::string_view suffix : kCompanionSuffixes) {
        const fs::path companion = WithSuffix(file, suffix);
        if (!Exists(companion)) {
            continue;
        }
        const fs::path companionAside = WithSuffix(aside, suffix);
        fs::rename(companion, companionAside, error);
        if (error) {
            spdlog::error(
                "{}: '{}' cannot be read as a store ({}); moved it aside to '{}' but could not "
                "move '{}' to '{}' ({})",
                owner, PathText(file), reason, PathText(aside), PathText(companion), PathText(companionAside),
                error.message());
            return std::nullopt;
        }
    }
    spdlog::error("{}: '{}' cannot be read as a store ({}); moved it aside to '{}'; starting a fresh store",
                  owner, PathText(file), reason, PathText(aside));
    return aside;
}

}  // namespace engine
