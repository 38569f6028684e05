// settings.json in the data folder: where the services talk to.

#include "platform/net/service_settings.h"

#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    platform::LoadServiceSettings(fuzz::WriteTempFile("settings.json", fuzz::Text(data, size)));
    return 0;
}
