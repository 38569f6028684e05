#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {
class FighterController;
class PlayerController;
}  // namespace game

namespace content {

// Plays levels by itself: starts each run as the start control will, steers with pointer drags towards
// the gate ahead that leaves the most years (or around gates that would cost years), and reports every
// level when the hero reaches the end point. Lives in the scene that outlives loads.
class AutoplayBot : public engine::Component {
public:
    int levelsToPlay = 1;
    uint32_t seed = 0;
    // One JSON line per finished level.
    std::function<void(const std::string&)> onLevelReport;

    void Update() override;

    int levelsPlayed() const { return levelsPlayed_; }

private:
    void BeginLevel(game::PlayerController& hero);
    void Steer(game::PlayerController& hero);
    float ChooseTargetX(const game::PlayerController& hero) const;
    void CountPickups(const game::PlayerController& hero);
    void NoteEndPoint(const game::PlayerController& hero);
    void FinishLevel(const game::PlayerController& hero);
    const game::FighterController* HeroSide() const;
    const game::FighterController* BossSide() const;
    void Drag(float pixels);

    engine::Ref<game::PlayerController> hero_;
    int levelsPlayed_ = 0;
    int gates_ = 0;
    double levelStartTime_ = 0.0;
    double nextLevelTime_ = -1.0;
    bool reported_ = false;
    // What the hero brought to the end point, before the count-down of the platforms eats the years.
    bool endSeen_ = false;
    int endYears_ = 0;
    int endPlatform_ = 0;
    int endLevel_ = 0;
    bool endBoss_ = false;
    bool wasGettingItem_ = false;
    bool pressed_ = false;
    glm::vec2 pointer_{0.0f};
};

}  // namespace content
