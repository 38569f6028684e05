// A level file, read both as an ordinary level and as a boss level (which also needs its "boss").

#include "content/level_loader.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const std::string_view text = fuzz::Text(data, size);
    for (const int number : {1, 10}) {
        const content::LevelParse parse = content::ParseLevel(text, number, "fuzz");
        if (parse.level.has_value() == !parse.error.empty())
            fuzz::Fail("a level needs either data or an error");
    }
    return 0;
}
