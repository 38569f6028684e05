#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "common/engine_fixture.h"
#include "common/service_twins.h"
#include "engine/storage/prefs.h"
#include "game/progress/date_time_text.h"
#include "game/services/player_prefs.h"
#include "game/services/tracker.h"

namespace game::testing {

// A folder of its own for a test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() / (std::string("epoch-progress-") + test->name() +
                                                          "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sets the process's zone for one test, so local and UTC readings differ by a known amount.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous_;
};

// A fresh engine, a preference store in a temporary file, and a clock that moves only when told.
class ProgressTest : public engine::testing::EngineTest {
protected:
    using Clock = std::chrono::system_clock;

    void SetUp() override {
        prefs = engine::Prefs::Open(folder.path() / "prefs.sqlite");
        PlayerPrefs::SetStore(prefs.get());
        DateTimeText::SetClock([this] { return now; });
    }
    void TearDown() override {
        // Quit hooks still save, so they run while the store is open.
        engine.Shutdown();
        DateTimeText::SetClock({});
        PlayerPrefs::SetStore(nullptr);
    }

    void Advance(std::chrono::seconds by) { now += by; }

    TempFolder folder;
    std::unique_ptr<engine::Prefs> prefs;
    ServiceTwins services{engine};
    // 2024-03-05 10:20:30 UTC, a moment with no daylight-saving change near it.
    Clock::time_point now = Clock::from_time_t(1709634030);
};

}  // namespace game::testing
