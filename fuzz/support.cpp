/*
 * Common ground for the fuzz targets: it mutes logging, views raw input as text, hands it over as
 * a file in a temporary folder, and aborts when a rule is broken. The logger and the folder are
 * set up once per process through static locals and reused by later inputs.
 */
#include "fuzz/support.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

namespace fuzz {

namespace {

namespace fs = std::filesystem;

fs::path MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "epoch-fuzz-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so pattern then holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a temporary folder");
    return pattern;
}

void RemoveTempFolder() {
    std::error_code ignored;
    fs::remove_all(TempFolder(), ignored);
}

}  // namespace

void Setup() {
    static const bool done = [] {
        // Trace level, so every message is still formatted (a bad argument would show), but none is written.
        auto logger =
            std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::null_sink_mt>());
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
        return true;
    }();
    (void)done;
}

std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

const fs::path& TempFolder() {
    static const fs::path folder = [] {
        fs::path made = MakeTempFolder();
        std::atexit(RemoveTempFolder);
        return made;
    }();
    return folder;
}

// Reusing a name replaces the previous input's bytes.
fs::path WriteTempFile(std::string_view name, std::string_view bytes) {
    const fs::path file = TempFolder() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check below also catches a failed last write, such as on
    // a full disk.
    out.close();
    if (!out) Fail("cannot write the temporary input file");
    return file;
}

void Fail(std::string_view what) {
    // The length is passed because a string_view need not end in a null.
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    // libFuzzer reports an abort as a crash and saves the input.
    std::abort();
}

}  // namespace fuzz
