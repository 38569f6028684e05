// The analytics store as "epoch-dash events" reads it: the fuzzer's bytes are the SQLite file, the realistic
// outside input being a store left damaged by a crash, a full disk or another program.

#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/support.h"
#include "platform/analytics/events_command.h"
#include "platform/analytics/sqlite_analytics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const std::filesystem::path folder = fuzz::TempFolder() / "data";
    std::filesystem::create_directories(folder);
    const std::string file = platform::SqliteAnalytics::kFileName;
    // A log left by the previous input would be replayed into this one.
    std::error_code ignored;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        std::filesystem::remove(folder / (file + suffix), ignored);
    std::filesystem::rename(fuzz::WriteTempFile(file, fuzz::Text(data, size)), folder / file);

    // Each reading the command offers: plain lines, the upload form, a filtered tail, the user.
    const std::vector<std::vector<std::string>> commands{
        {}, {"--json"}, {"--name", "level_start", "--tail", "1"}, {"--user"}};
    for (const std::vector<std::string>& args : commands) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = platform::RunEventsCommand(args, folder, out, err);
        if (code != 0 && code != 1) fuzz::Fail("the events command took its own words as wrong");
        if (code == 1 && err.str().empty()) fuzz::Fail("a failed read said nothing");
    }
    return 0;
}
