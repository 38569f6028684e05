#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/progress/data_tables.h"
#include "game/progress/game_data.h"

namespace game {

// Holds the balance tables, read from JSON texts set in the scene, and counts sessions in its own record,
// which is set in the scene and never stored (it is not the saved progress of Database).
class DataManager : public engine::Component {
public:
    static inline engine::Ref<DataManager> Instance;

    std::string data_ListMultilier_Default;
    std::string data_ListCharacter_Default;
    std::string data_ListUpgrade_Default;
    // Where each text came from (a file path), for the messages; the field's own name when not set.
    std::string source_ListMultilier = "data_ListMultilier_Default";
    std::string source_ListCharacter = "data_ListCharacter_Default";
    std::string source_ListUpgrade = "data_ListUpgrade_Default";
    std::vector<DataMultiplier> dataMultiplier;
    std::vector<DataCharacter> dataCharacters;
    std::vector<DataUpgrade> dataUpgrades;
    GameData database;
    float minEngageDuration = 0.0f;
    float duration = 0.0f;
    bool isSessionRecorded = false;
    bool orvaneIsReady = false;
    bool loadRemoveConfigSuccess = false;
    std::function<void(int)> OnSessionRecorded;

    void Start() override;
    void OnApplicationPause(bool pause) override;

    // Parses the three texts (multiplier, character, upgrade) and replaces the lists. A table that cannot be
    // used (balance_tables.h) leaves its list empty, with one message naming its source and the member.
    void LoadData();
    void LogEventOrvane(std::string_view log);

    // The skin worn with this many years, and the platform reached with them.
    int SkinForYears(int years) const { return RowForYears(dataCharacters, static_cast<float>(years)); }
    int PlatformForYears(int years) const { return RowForYears(dataMultiplier, static_cast<float>(years)); }

private:
    void SendTimePlay() const;
    engine::Routine RecordSession();
};

}  // namespace game
