#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

// `epoch-dash events [--tail N] [--name NAME] [--json]` and `epoch-dash events --user`: shows what the
// analytics store in `dataDir` holds, opening it read-only (it is never created, changed or moved).
// `args` are the words after "events". Events come one per line in order, as
// "<seq>\t<time>\t<name>" then "\t<param>=<value>" per parameter (control characters escaped), or with
// --json as the upload's JSON lines; --user shows "user_id\t<id>" then "<property>\t<value>" by name.
// Returns 0 when done, 1 when there is no store or it cannot be read, 2 for words it does not know.
int RunEventsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                     std::ostream& out, std::ostream& err);

}  // namespace platform
