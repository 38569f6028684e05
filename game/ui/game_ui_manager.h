#pragma once

#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class IconLevelController;
class UpgradeController;

// The one interface component of a game scene: the start screen (level strip, level and coin counters,
// upgrades, settings), the in-run progress bar, floating messages, and the end of every level, which
// opens the victory or defeat popup after a possible full-screen ad.
class GameUIManager : public engine::Component {
public:
    static inline engine::Ref<GameUIManager> Instance;

    // Set in the scene.
    engine::Ref<engine::GameObject> panelStart;
    engine::Ref<engine::GameObject> panelFighting;
    engine::Ref<engine::GameObject> popupEnding;
    engine::Ref<engine::GameObject> popupDefeat;
    engine::Ref<engine::GameObject> popupSetting;
    engine::Ref<engine::Text> textLevel;
    engine::Ref<engine::Text> textCoin;
    engine::Ref<engine::Image> imgCoin;
    engine::Ref<engine::GameObject> prefabIconLevel;
    engine::Ref<engine::Transform> tfIconLevel;
    engine::Ref<engine::Button> buttonSetting;
    engine::Ref<engine::GameObject> goUpgrade;
    std::vector<engine::Ref<UpgradeController>> arUpgrades;
    engine::Ref<engine::Image> fillLevelProgress;
    engine::Ref<IconLevelController> levelCurrent;
    engine::Ref<IconLevelController> levelNext;
    engine::Ref<engine::GameObject> goLevelMap;
    engine::Ref<engine::GameObject> goLevelProgress;
    engine::Ref<engine::GameObject> prefabTextShow;
    engine::Ref<engine::Transform> tfText;
    float durationLevel = 0.0f;
    engine::Ref<engine::GameObject> tempText;
    float tempTimeShowText = 0.0f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void InitMainUI();
    void UpdateTextCoin(int amout);
    void OnCickStartGame();
    void ShowPopupEnding(float delay);
    void ShowPopupDefeat(float delay);
    void OnClickSetting();
    void OnClickHackCoin();
    void ShowText(std::string_view st, const glm::vec3& pos);

    // Whether this scene's level has ended, won or lost, and its popup is on its way.
    bool levelEnded() const { return levelEnded_; }
    // Once the level has ended: whether it was won.
    bool levelWon() const { return levelWon_; }

private:
    engine::Routine CoShowPopupEnding(float delay);
    engine::Routine CoShowPopupDefeat(float delay);
    void OnEndingShown();
    void OnDefeatShown();
    void ReportLevelEnd(bool won);

    bool levelEnded_ = false;
    bool levelWon_ = false;
};

}  // namespace game
