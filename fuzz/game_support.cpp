#include "fuzz/game_support.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "game/progress/date_time_text.h"

namespace fuzz {

engine::Engine& GameEngine() {
    static const std::unique_ptr<engine::Engine> engine = [] {
        Setup();
        // Dates in records are compared with "now"; a fixed moment and zone keep every run alike.
        setenv("TZ", "UTC", 1);
        tzset();
        game::DateTimeText::SetClock([] { return std::chrono::system_clock::from_time_t(1709634030); });
        return std::make_unique<engine::Engine>();
    }();
    return *engine;
}

}  // namespace fuzz
