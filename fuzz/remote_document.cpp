// The remote settings document, as fetched from the operator's URL or read from a file.

#include "platform/remote/remote_document.h"

#include <cmath>

#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const platform::RemoteDocument document = platform::ParseRemoteDocument(fuzz::Text(data, size), "fuzz");
    if (document.refused && !document.values.empty()) fuzz::Fail("a refused document kept values");
    if (document.refused && document.problems.size() != 1) fuzz::Fail("a refusal must give one reason");
    for (const auto& [key, value] : document.values) {
        if (!std::isfinite(value)) fuzz::Fail("a kept value is not finite");
    }
    return 0;
}
