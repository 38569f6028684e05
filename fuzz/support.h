#pragma once

// What every fuzz target shares: a quiet log that still formats each message, and a private temporary
// folder for the files a parser reads, so a run writes nowhere else.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace fuzz {

// Call once from LLVMFuzzerInitialize (or lazily from the first input).
void Setup();

std::string_view Text(const std::uint8_t* data, std::size_t size);

// This process's own folder, made under $TMPDIR on first use and removed at exit.
const std::filesystem::path& TempFolder();

// Replaces `name` in the temporary folder with exactly these bytes and returns its path.
std::filesystem::path WriteTempFile(std::string_view name, std::string_view bytes);

// Stops the run with a message, so libFuzzer keeps the input as a crash: for properties a parser broke.
[[noreturn]] void Fail(std::string_view what);

}  // namespace fuzz
