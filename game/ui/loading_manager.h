#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

// The loading screen: its bar fills in about three seconds while "LOADING" cycles its dots; the game
// scene loads in the background meanwhile and switches in once the bar is full, whatever else is ready.
class LoadingManager : public engine::Component {
public:
    static constexpr int kGameSceneIndex = 1;
    // Scales the screen's length: the browser's page has already shown a download bar of its own.
    static inline float durationScale = 1.0f;

    // Set in the scene.
    engine::Ref<engine::Image> imageLoading;
    engine::Ref<engine::Text> txtLoading;
    int dem = 0;
    std::shared_ptr<engine::AsyncLoad> asyncOperation;

    void Start() override;
    void Update() override;

    engine::Routine CoWaitLoading();
    engine::Routine LoadScene();
    engine::Routine ChangTextLoading();
};

}  // namespace game
