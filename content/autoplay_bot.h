#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <random>
#include <string>
#include <vector>

#include "content/bot_finger.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {
class FighterController;
class ItemController;
class PlayerController;
}  // namespace game

namespace content {

// Plays levels by itself through the interface, as a player would: buys an upgrade on the start screen
// when asked to, taps start, steers with pointer drags towards the gate ahead that leaves the most years
// (or around gates that would cost years), and at the end of a level takes Next Level or Watch Ads,
// answers the rate prompt with "not now" and replays a lost level. Reports every level once its scene
// has been left (the payout is in the balance by then). Lives in the scene that outlives loads.
class AutoplayBot : public engine::Component {
public:
    enum class Policy { kNext, kAds, kMixed };
    // How a run is steered: towards the gate that leaves the most years; towards a gate of each row drawn
    // at random; or not at all, taking whatever stands in the hero's lane (no level holds anything that
    // stops the hero, so a careless player has nothing to dodge).
    enum class Steering { kBest, kRandom, kCareless };

    int levelsToPlay = 1;
    uint32_t seed = 0;
    Policy policy = Policy::kMixed;
    Steering steering = Steering::kBest;
    bool buyUpgrades = false;
    // One JSON line per finished level.
    std::function<void(const std::string&)> onLevelReport;

    void Update() override;

    int levelsPlayed() const { return levelsPlayed_; }

private:
    void BeginLevel(game::PlayerController& hero);
    void Steer(game::PlayerController& hero);
    float ChooseTargetX(const game::PlayerController& hero) const;
    float RandomGateX(const game::PlayerController& hero);
    void CountPickups(const game::PlayerController& hero);
    void NoteEndPoint(const game::PlayerController& hero);
    bool CloseAdOverlay();
    void StartScreen();
    void EndOfLevel();
    bool TakesAds();
    void NoteLevelEnd(const game::PlayerController& hero);
    void Report();
    const game::FighterController* HeroSide() const;
    const game::FighterController* BossSide() const;
    void Drag(float pixels);

    engine::Ref<game::PlayerController> hero_;
    std::vector<engine::Ref<game::ItemController>> levelGates_;
    // Scratch lists of the steering, kept so a frame allocates nothing.
    mutable std::vector<game::ItemController*> row_;
    mutable std::vector<float> gateX_;
    BotFinger finger_;
    int levelsPlayed_ = 0;
    int gates_ = 0;
    double levelStartTime_ = 0.0;
    // What the level brought, kept until its scene is left.
    bool levelPending_ = false;
    std::string levelLine_;
    int coinsAtStart_ = 0;
    int fullAdsAtStart_ = 0;
    int rewardsAtStart_ = 0;
    bool choseAds_ = false;
    bool tappedAds_ = false;
    bool adsFailed_ = false;
    bool tappedNext_ = false;
    double lastTapTime_ = 0.0;
    bool bought_ = false;
    // What the hero brought to the end point, before the count-down of the platforms eats the years.
    bool endSeen_ = false;
    int endYears_ = 0;
    int endPlatform_ = 0;
    int endLevel_ = 0;
    bool endBoss_ = false;
    bool wasGettingItem_ = false;
    bool pressed_ = false;
    glm::vec2 pointer_{0.0f};
    // The random steering draws from a generator of its own, seeded from `seed` at every level, so that
    // the game's own draws (engine::Random) stay what they would be without the bot.
    std::mt19937 steeringRandom_;
    engine::Ref<game::ItemController> randomGate_;
};

}  // namespace content
