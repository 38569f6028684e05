#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace app {

// `epoch-dash simulate ...`: plays levels many times headless and writes the balance. `args` are the
// words after "simulate". Returns the process exit code.
int RunSimulateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
