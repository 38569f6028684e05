/*
 * Saves the database when its object is destroyed, unless the quit callback came first and set the
 * flag.
 */
#include "content/save_record_on_exit.h"

#include "game/progress/database.h"

namespace content {

void SaveRecordOnExit::OnApplicationQuit() {
    quitting_ = true;
}

void SaveRecordOnExit::OnDestroy() {
    if (quitting_) return;
    if (game::Database* database = game::Database::instance.Get()) database->SaveData();
}

}  // namespace content
