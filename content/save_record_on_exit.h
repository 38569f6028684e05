#pragma once

#include "engine/core/component.h"

namespace content {

// Stores the saved record whenever the game scene goes (a won level reloads it), so progress made in a
// level survives a crash before the next pause or quit.
class SaveRecordOnExit : public engine::Component {
public:
    void OnDestroy() override;
};

}  // namespace content
