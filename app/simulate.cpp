#include "app/simulate.h"

namespace app {

int RunSimulateCommand(const std::vector<std::string>& /*args*/, std::ostream& /*out*/, std::ostream& err) {
    err << "simulate: not built yet\n";
    return 2;
}

}  // namespace app
