#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/progress/game_data.h"

namespace game {

// Keeps the saved progress: reads it once at creation and stores it when it is first made, on pause and
// on quit, and whenever the game calls SaveData (before every scene switch, so a won level survives a
// crash between levels). Lives on a start-up object that survives scene loads.
class Database : public engine::Component {
public:
    static constexpr std::string_view kDatabaseKey = "DATABASE";
    static constexpr std::string_view kDateInitializedKey = "DATE_INITIALIZED";
    // Followed by the local time as yyyyMMdd-HHmmss.
    static constexpr std::string_view kUnreadablePrefix = "DATABASE_unreadable_";

    static inline engine::Ref<Database> instance;

    GameData database;
    float lastTimePlay = 0.0f;
    bool isFirstSession = false;
    int dayActive = 0;

    void Awake() override;
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override;

    // Both hold the balance within 0..kCounterMax.
    void SetCoin(int amout);
    void SpendCoin(int amout);
    // Writes the record, then stamps the record in memory with the time of this save.
    void SaveData();

private:
    void ReadData();
    void SetStartDate();
    // Keeps text that cannot be read whole as a record under a key of its own before anything is written,
    // so no progress is overwritten; returns that key.
    std::string KeepUnreadable(std::string_view text);
};

}  // namespace game
