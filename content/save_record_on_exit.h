#pragma once

#include "engine/core/component.h"

namespace content {

// Stores the saved record whenever the game scene goes (a won level reloads it), so progress made in a
// level survives a crash before the next pause or quit.
class SaveRecordOnExit : public engine::Component {
public:
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    // Quitting stores the record already; a second save as the scene is torn down would stamp the stored
    // record with the quit time instead of the time of the save before.
    bool quitting_ = false;
};

}  // namespace content
