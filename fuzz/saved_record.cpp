// The saved progress: the JSON text under "DATABASE" in the preference store, read the way the game
// starts, through Database::Awake, with the store in this run's temporary folder.

#include <memory>

#include "engine/core/game_object.h"
#include "engine/storage/prefs.h"
#include "fuzz/game_support.h"
#include "game/progress/database.h"
#include "game/progress/date_time_text.h"
#include "game/services/player_prefs.h"

namespace {

engine::Prefs& Store() {
    static const std::unique_ptr<engine::Prefs> prefs = [] {
        fuzz::GameEngine();
        auto opened = engine::Prefs::Open(fuzz::TempFolder() / "prefs.sqlite");
        game::PlayerPrefs::SetStore(opened.get());
        return opened;
    }();
    return *prefs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Prefs& prefs = Store();
    prefs.DeleteAll();
    prefs.SetString(game::Database::kDatabaseKey, fuzz::Text(data, size));

    engine::GameObject& startup = engine::GameObject::Create("Startup");
    const game::Database& database = startup.AddComponent<game::Database>();
    fuzz::CheckRoundTrip(database.database);
    // The session count reads the saved time back as a date.
    game::DateTimeText::Parse(database.database.lastActiveTime);
    engine::DestroyImmediate(startup);
    return 0;
}
