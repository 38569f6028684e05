/*
 * Plays the rating prompt inside a small engine and checks when it appears, what each answer
 * stores and whether the next level loads. Tests count won levels or force the popup, step frames
 * so that loads and animations can happen, then tap or click a choice. Results are read from state
 * the fixture owns: the preference store, the service twins' list of opened links, and a counter
 * raised by the game scene's builder. Later tests cover stored times, play time and settings files
 * that cannot be used.
 */
#include "game/ui/rate_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "common/log_capture.h"
#include "common/service_twins.h"
#include "content/rate_popups.h"
#include "engine/anim/animator_system.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/progress/date_time_text.h"
#include "game/services/player_prefs.h"
#include "game/services/remote_config_control.h"
#include "game/ui/rate_game_settings.h"
#include "game/ui/save_values.h"
#include "game/ui/stars_popup.h"
#include "game/ui/yes_no_popup.h"
#include "tests/content/content_fixture.h"

namespace game::testing {
namespace {

using namespace std::chrono_literals;

// 2024-01-01 00:00:00 UTC.
const std::chrono::system_clock::time_point kNewYear{1704067200s};
constexpr const char* kStoreLink = "market://details?id=com.epochdash.game";
// Long enough for the popup's close (its animator state) and the removal of its canvas.
constexpr int kCloseFrames = 40;

// The prompt between levels: a game scene with its interface canvas (build index 1, the scene the prompt
// loads), the popups registered as at start-up, in-memory services, preferences and a clock of its own.
class RateGameTest : public engine::testing::EngineTest {
public:
    RateGameTest() {
        prefs = engine::Prefs::Open(":memory:");
        PlayerPrefs::SetStore(prefs.get());
        DateTimeText::SetClock([this] { return now; });
        engine::Screen::SetSize(540, 960);
        content::RegisterRatePopups(engine.resources());
        engine.RegisterScene(0, "Startup", [](engine::Scene&) {});
        engine.RegisterScene(1, "Game", [this](engine::Scene&) {
            ++gameSceneBuilds;
            if (!withGameCanvas) return;
            engine::GameObject& canvas = engine::GameObject::Create("GameCanvas");
            canvas.AddComponent<engine::RectTransform>();
            canvas.AddComponent<engine::Canvas>().SetSortingOrder(5);
        });
        engine.LoadScene(1);
        Step();
        // The fixture's own load ran the builder once; clearing the count leaves just the loads
        // the prompt causes.
        gameSceneBuilds = 0;
    }
    ~RateGameTest() override {
        // A live RateGame stores its play time on shutdown, so this comes before the store is
        // taken away. The clock is cleared because its lambda holds this fixture, and the screen
        // size is put back because it outlives the test.
        engine.Shutdown();
        PlayerPrefs::SetStore(nullptr);
        DateTimeText::SetClock({});
        engine::Screen::SetSize(540, 960);
    }

    RateGameSettings& Settings() {
        // Hands out the loaded resource itself, not a copy, so what a test writes here is what the
        // prompt reads.
        return *engine.resources().Load<RateGameSettings>(RateGame::kSettingsPath);
    }
    // Only the won-level count decides, as the game's settings have it.
    void OnlyCustomEvents(DisplayConditions& conditions, int minimum) {
        conditions = DisplayConditions{};
        conditions.useCustomEvents = true;
        conditions.minCustomEvents = minimum;
    }

    // The remote settings front as at start-up, with the two thresholds fetched.
    void StartRemote(int first, int again) {
        services.remote.fetched = {{"rate_show_first", first}, {"rate_show_again", again}};
        services.remote.fetchInfo.lastFetchStatus = platform::LastFetchStatus::kSuccess;
        engine::GameObject& object = engine::GameObject::Create("RemoteConfigControl");
        // Each answered or skipped prompt loads scene 1; without this the load would destroy the
        // thresholds' owner between wins.
        engine::DontDestroyOnLoad(object);
        object.AddComponent<RemoteConfigControl>();
        Step(3);
        ASSERT_EQ(RemoteConfigControl::instance->rate_show_first, first);
    }

    // What the main interface and then the victory popup do for one won level.
    void WinLevel() {
        // The count is raised first because the showing below compares it with the threshold: with
        // a threshold of 2, the second win is the one that shows the popup.
        RateGame::Instance()->IncreaseCustomEvents();
        Step();
        RateGame::Instance()->ShowRatePopup();
        Step(3);
    }

    // Reads the static field and not Instance(), which would create the object. Null means either
    // no RateGame yet or no popup on screen.
    engine::GameObject* PopupCanvas() const {
        return RateGame::instance ? RateGame::instance->popupCanvas() : nullptr;
    }
    // Needs a stars popup on screen, since the canvas and the search result are dereferenced
    // unchecked. Tests force a showing or assert PopupCanvas() first.
    StarsPopup& Stars() const { return *PopupCanvas()->GetComponentInChildren<StarsPopup>(); }
    YesNoPopup& YesNo() const { return *PopupCanvas()->GetComponentInChildren<YesNoPopup>(); }
    static engine::Button& ButtonOf(const engine::Ref<engine::Text>& label) {
        return *label->transform().parent()->gameObject().GetComponent<engine::Button>();
    }
    engine::GameObject& Star(int index) const {
        return Stars().starsHolder->GetChild(static_cast<size_t>(index))->gameObject();
    }
    bool Lit(int index) const { return Star(index).transform().GetChild(0)->gameObject().activeSelf(); }

    // A press and release at the middle of the button, through the pointer as a player taps.
    void Tap(const engine::Component& target) { Tap(target.gameObject()); }
    // Press and release get a frame each, so the interface sees two separate events. The position
    // is taken once, so a target that moves in between is released at its old place.
    void Tap(const engine::GameObject& target) {
        const glm::vec2 at = target.GetComponent<engine::RectTransform>()->ScreenPosition();
        engine::Input::Feed().PointerDown(at);
        Step();
        engine::Input::Feed().PointerUp(at);
        Step();
    }

    // Declared before the systems below so that it is destroyed after them; PlayerPrefs is given a
    // bare pointer to it.
    std::unique_ptr<engine::Prefs> prefs;
    // Read through the clock lambda on each call, so adding hours here moves calendar time without
    // stepping frames.
    std::chrono::system_clock::time_point now = kNewYear;
    int gameSceneBuilds = 0;
    bool withGameCanvas = true;
    ServiceTwins services{engine};
    engine::TweenSystem tweens{engine};
    engine::AnimatorSystem animators{engine};
    engine::UiSystem ui{engine};
    engine::RenderSystem renderer{engine};
};

TEST_F(RateGameTest, FirstShowAfterRemoteThresholdThenAgainAfterPostponingAndNeverAfterNever) {
    // Thresholds are 2 for the first showing and 3 after postponing. Win 1 loads a level and win 2
    // shows the popup; Not now makes the second load, two unshown wins bring it to 4, and Never
    // makes it 5.
    StartRemote(2, 3);
    WinLevel();
    EXPECT_EQ(PopupCanvas(), nullptr);
    EXPECT_EQ(gameSceneBuilds, 1) << "not shown: the next level loads at once";

    WinLevel();
    ASSERT_NE(PopupCanvas(), nullptr) << "shown after rate_show_first won levels";
    EXPECT_EQ(gameSceneBuilds, 1) << "the next level waits for the player's choice";
    // 1 marks a prompt that has been shown and may return; a final answer turns it into 2.
    EXPECT_EQ(SaveValues::IsFirstShow(), 1);
    EXPECT_EQ(SaveValues::GetNumberOfCustomEvents(), 0);
    Tap(ButtonOf(Stars().notNowButton));
    Step(kCloseFrames);
    EXPECT_EQ(PopupCanvas(), nullptr) << "closed and removed";
    EXPECT_EQ(gameSceneBuilds, 2);
    EXPECT_EQ(SaveValues::IsFirstShow(), 1);

    WinLevel();
    WinLevel();
    EXPECT_EQ(PopupCanvas(), nullptr) << "postponed: rate_show_again (3) won levels are needed";
    WinLevel();
    ASSERT_NE(PopupCanvas(), nullptr);
    EXPECT_EQ(gameSceneBuilds, 4);
    Tap(ButtonOf(Stars().neverButton));
    Step(kCloseFrames);
    EXPECT_EQ(SaveValues::IsFirstShow(), 2);
    EXPECT_EQ(gameSceneBuilds, 5);

    // Four wins exceed both thresholds, so it is the stored 2 and not the count that keeps the
    // popup away. Each win adds one load: 5 + 4 = 9.
    for (int level = 0; level < 4; ++level) WinLevel();
    EXPECT_EQ(PopupCanvas(), nullptr) << "never again";
    EXPECT_EQ(gameSceneBuilds, 9) << "every later payout loads the next level at once";
    EXPECT_TRUE(services.device.openedUrls.empty());
}

TEST_F(RateGameTest, EachChoiceRecordsTheAnswerOpensTheStoreWhenItShouldAndLoadsTheNextLevelOnce) {
    struct Case {
        const char* name;
        RatePopupTypes type;
        std::function<void(RateGameTest&)> choose;
        int firstShow;
        bool opensStore;
    };
    // Positions count from 0, so 2 is the third star. The list is captured by value because the
    // returned function runs after this call has ended.
    const auto stars = [](std::vector<int> taps, bool send) {
        return [taps, send](RateGameTest& test) {
            for (const int star : taps) test.Stars().StarClicked(test.Star(star));
            if (send) test.Stars().send->Click();
        };
    };
    // With a minimum of 4, position 3 gives four stars and opens the store, while position 2 gives
    // three and does not. Fifth then second ends at two stars, so the earlier five must not count.
    // A low rating is still a final answer and stores 2; Not now and Later store 1.
    const std::vector<Case> cases = {
        {"third star, Send", RatePopupTypes::StarsPopup, stars({2}, true), 2, false},
        {"fourth star, Send", RatePopupTypes::StarsPopup, stars({3}, true), 2, true},
        {"fifth then second star, Send", RatePopupTypes::StarsPopup, stars({4, 1}, true), 2, false},
        {"Not now", RatePopupTypes::StarsPopup,
         [](RateGameTest& test) { ButtonOf(test.Stars().notNowButton).Click(); }, 1, false},
        {"Never", RatePopupTypes::StarsPopup,
         [](RateGameTest& test) { ButtonOf(test.Stars().neverButton).Click(); }, 2, false},
        {"Yes", RatePopupTypes::YesNoPopup,
         [](RateGameTest& test) { ButtonOf(test.YesNo().yesButtonText).Click(); }, 2, true},
        {"No", RatePopupTypes::YesNoPopup,
         [](RateGameTest& test) { ButtonOf(test.YesNo().noButtonText).Click(); }, 2, false},
        {"Later", RatePopupTypes::YesNoPopup,
         [](RateGameTest& test) { ButtonOf(test.YesNo().laterButtonText).Click(); }, 1, false},
    };
    // The star cases are worked out for a minimum of 4, so with another value the test stops here.
    ASSERT_EQ(Settings().minStarsToSend, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->DeleteAll();
        services.device.openedUrls.clear();
        // Type and template path have to agree, since the choice below looks for that type's
        // component in the canvas built from the path.
        Settings().ratePopupType = c.type;
        Settings().ratePopup =
            c.type == RatePopupTypes::StarsPopup ? content::kStarsPopupPath : content::kYesNoPopupPath;
        const int builds = gameSceneBuilds;
        int closed = 0;
        // Forcing skips the win count, which DeleteAll has just emptied. The callback writes to a
        // local, so the popup has to close within this pass of the loop.
        RateGame::Instance()->ForceShowRatePopup([&closed] { ++closed; });
        Step(2);
        ASSERT_NE(PopupCanvas(), nullptr);
        c.choose(*this);
        Step(kCloseFrames);
        EXPECT_EQ(SaveValues::IsFirstShow(), c.firstShow);
        EXPECT_EQ(services.device.openedUrls,
                  c.opensStore ? std::vector<std::string>{kStoreLink} : std::vector<std::string>{});
        EXPECT_EQ(gameSceneBuilds, builds + 1);
        EXPECT_EQ(closed, 1) << "the close callback runs once the popup has closed";
        EXPECT_EQ(PopupCanvas(), nullptr);
    }
}

TEST_F(RateGameTest, StarsLightUpToTheTappedOneAndSendWaitsForAStar) {
    RateGame::Instance()->ForceShowRatePopup();
    Step(2);
    StarsPopup& popup = Stars();
    EXPECT_EQ(popup.mainText->text(), Settings().mainText);
    EXPECT_EQ(popup.sendButton->text(), "Send");
    EXPECT_FALSE(popup.send->interactable());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Lit(i)) << i;

    // Position 3 is the fourth star: positions 0 to 3 light up, and four stars reach the minimum,
    // so openUrl is set. Tapping position 1 puts out 2 and 3 and takes openUrl back.
    Tap(Star(3));
    EXPECT_TRUE(popup.send->interactable());
    EXPECT_TRUE(popup.openUrl);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Lit(i), i <= 3) << i;
    Tap(Star(1));
    EXPECT_FALSE(popup.openUrl) << "the last choice counts";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Lit(i), i <= 1) << i;
}

// The number runs from the underscore to the next one or the end, and has to be digits throughout.
// Star_2_lit gives 2, while Star_3x, Star_-1 and a number too large for int give nothing.
TEST_F(RateGameTest, StarNamesWithoutANumberAfterAnUnderscoreAreIgnored) {
    struct Case {
        const char* name;
        std::optional<int> index;
    };
    for (const Case& c :
         {Case{"Star_0", 0}, Case{"Star_12", 12}, Case{"Star_2_lit", 2}, Case{"Star", {}}, Case{"Star_", {}},
          Case{"Star_x", {}}, Case{"Star_3x", {}}, Case{"Star_-1", {}}, Case{"Star_99999999999", {}}}) {
        EXPECT_EQ(StarsPopup::StarIndex(c.name), c.index) << c.name;
    }

    RateGame::Instance()->ForceShowRatePopup();
    Step(2);
    // Renaming after the popup is built still has an effect because the name is parsed at the tap.
    // Such a tap is logged and leaves the rating alone: Send stays shut.
    Star(2).SetName("Star");
    engine::testing::LogCapture captured;
    Tap(Star(2));
    EXPECT_NE(captured.Text().find("\"Star\" has no number"), std::string::npos) << captured.Text();
    EXPECT_FALSE(Stars().send->interactable());
    EXPECT_FALSE(Lit(0));
}

TEST_F(RateGameTest, ADoubleTapOnAChoiceLoadsTheNextLevelOnce) {
    RateGame::Instance()->ForceShowRatePopup();
    Step(2);
    StarsPopup& popup = Stars();
    Tap(Star(4));
    Tap(*popup.send);
    // Taps that reach the popup before its close shuts it.
    popup.send->Click();
    // Not now would store 1, so the 2 expected at the end shows that the first choice stands.
    ButtonOf(popup.notNowButton).Click();
    // Far enough into the close for the fade to have begun, yet short of the canvas's removal, as
    // it is examined next.
    Step(6);
    const engine::CanvasGroup& group = *PopupCanvas()->GetComponentInChildren<engine::CanvasGroup>();
    EXPECT_LT(group.alpha(), 1.0f) << "the close animation plays";
    EXPECT_FALSE(group.interactable()) << "a closing popup takes no more taps";
    Step(kCloseFrames);
    EXPECT_EQ(gameSceneBuilds, 1);
    EXPECT_EQ(services.device.openedUrls, std::vector<std::string>{kStoreLink});
    EXPECT_EQ(SaveValues::IsFirstShow(), 2);
}

TEST_F(RateGameTest, PopupCanvasFitsTheScreenAboveTheBannerAndDrawsOverTheGame) {
    struct Case {
        const char* name;
        glm::ivec2 screen;
        bool gameCanvas;
        bool deviceOverlay;
        glm::vec2 reference;
        int order;
    };
    // The popup goes one above the scene's canvas: 5 + 1 = 6. With no game canvas the expected
    // order is 2. The overlay at 30000 is kept outside the scene and must not be counted, or the
    // popup would cover it.
    for (const Case& c : {Case{"portrait", {540, 960}, true, false, {1080, 1920}, 6},
                          Case{"landscape", {960, 540}, true, false, {1920, 1080}, 6},
                          Case{"no canvas", {540, 960}, false, false, {1080, 1920}, 2},
                          Case{"under the ad overlay", {540, 960}, true, true, {1080, 1920}, 6}}) {
        SCOPED_TRACE(c.name);
        engine::Screen::SetSize(c.screen.x, c.screen.y);
        withGameCanvas = c.gameCanvas;
        engine.LoadScene(1);
        Step();
        if (c.deviceOverlay) {
            engine::GameObject& overlay = engine::GameObject::Create("AdOverlay");
            engine::DontDestroyOnLoad(overlay);
            overlay.AddComponent<engine::RectTransform>();
            overlay.AddComponent<engine::Canvas>().SetSortingOrder(30000);
        }
        RateGame::Instance()->ForceShowRatePopup();
        Step(30);
        engine::GameObject& canvas = *PopupCanvas();
        EXPECT_EQ(canvas.GetComponent<engine::CanvasScaler>()->referenceResolution(), c.reference);
        EXPECT_EQ(canvas.GetComponent<engine::Canvas>()->sortingOrder(), c.order);

        // The card and its badge are whole on screen and clear of the banner band at the bottom.
        const float pixelsPerUnit = canvas.GetComponent<engine::Canvas>()->scaleFactor();
        for (const char* part : {"Card", "Badge"}) {
            engine::GameObject* object = nullptr;
            for (engine::RectTransform* rect : canvas.GetComponentsInChildren<engine::RectTransform>()) {
                if (rect->gameObject().name() == part) object = &rect->gameObject();
            }
            ASSERT_NE(object, nullptr) << part;
            const auto corners = object->GetComponent<engine::RectTransform>()->GetWorldCorners();
            for (const glm::vec2& corner : corners) {
                EXPECT_GE(corner.y, 150.0f * pixelsPerUnit - 0.5f) << part;
                EXPECT_LE(corner.y, static_cast<float>(c.screen.y)) << part;
                EXPECT_GE(corner.x, 0.0f) << part;
                EXPECT_LE(corner.x, static_cast<float>(c.screen.x)) << part;
            }
        }
        EXPECT_FLOAT_EQ(canvas.GetComponentInChildren<engine::CanvasGroup>()->alpha(), 1.0f) << "opened";
        // No choice was made, so the popup is removed by hand before the next case shows its own.
        // The overlay survives scene loads and needs the same.
        engine::DestroyImmediate(canvas);
        if (engine::GameObject* overlay = engine::GameObject::Find("AdOverlay"))
            engine::DestroyImmediate(*overlay);
    }
}

TEST_F(RateGameTest, OpenTimeIsStoredInItsBinaryFormAndAnUnreadableOneCountsAsMissing) {
    RateGame::Instance();
    RateGame::Instance();
    EXPECT_EQ(SaveValues::GetNumberOfSessions(), 1) << "one session a run";
    // The moment is 638396640000000000 ticks of 100 ns since year 1. Local kind sets the top bit,
    // which as a signed number gives 638396640000000000 - 9223372036854775808 =
    // -8584975396854775808.
    EXPECT_EQ(prefs->GetString("TimeSinceOpen"), "-8584975396854775808") << "local kind, UTC ticks";
    now += 30h;
    // With false, a stored time that can be read is left alone, so 30 hours later it still counts
    // from the first start.
    SaveValues::SetOpenTime(false);
    EXPECT_DOUBLE_EQ(SaveValues::GetTimeSinceOpen(), 30.0) << "a readable moment is kept";

    const std::vector<std::function<void()>> unreadable = {
        [this] { prefs->SetString("TimeSinceOpen", "garbage"); },
        [this] { prefs->SetString("TimeSinceOpen", ""); },
        [this] { prefs->SetString("TimeSinceOpen", "638396640000000000x"); },
        [this] { prefs->SetString("TimeSinceOpen", "9223372036854775807"); },  // beyond year 9999
        [this] { prefs->SetInt("TimeSinceOpen", 5); },
        [this] { prefs->SetFloat("TimeSinceOpen", -8.58e18f); },
    };
    // Each round spoils the key and then repairs it. An unreadable time reads as 0 hours elapsed,
    // and SetOpenTime(false) writes the current moment in its place.
    for (size_t i = 0; i < unreadable.size(); ++i) {
        SCOPED_TRACE(i);
        unreadable[i]();
        EXPECT_EQ(SaveValues::GetTimeSinceOpen(), 0.0);
        SaveValues::SetOpenTime(false);
        EXPECT_EQ(SaveValues::ParseBinaryText(prefs->GetString("TimeSinceOpen")), now) << "replaced by now";
    }

    // The real-time test: a day must have passed since the stored moment.
    DisplayConditions& first = Settings().firstShowSettings;
    first = DisplayConditions{};
    first.useCustomEvents = false;
    first.useRealTime = true;
    first.realTime = 24.0f;
    // An unreadable moment counts as 0 hours, short of 24. Then 23 hours is too early and exactly
    // 24 is enough, so the limit is inclusive.
    prefs->SetString("TimeSinceOpen", "not a time");
    EXPECT_FALSE(RateGame::Instance()->CanShowRate());
    prefs->SetString("TimeSinceOpen", SaveValues::BinaryText(now - 23h));
    EXPECT_FALSE(RateGame::Instance()->CanShowRate());
    prefs->SetString("TimeSinceOpen", SaveValues::BinaryText(now - 24h));
    EXPECT_TRUE(RateGame::Instance()->CanShowRate());
}

TEST_F(RateGameTest, PlayTimeCountsEarlierRunsAndThisOneAndIsStoredOnPauseWithoutCountingTwice) {
    DisplayConditions& first = Settings().firstShowSettings;
    first = DisplayConditions{};
    first.useCustomEvents = false;
    first.useInGameTime = true;
    // In minutes: 5 x 60 = 300 s, of which 200 come from the stored earlier runs and 100 must be
    // played here.
    first.gamePlayTime = 5;
    prefs->SetFloat("TimeSinceStart", 200.0f);  // earlier runs
    RateGame& rate = *RateGame::Instance();

    while (engine.clock().time < 99.0) Step();
    EXPECT_FALSE(rate.CanShowRate());
    while (engine.clock().time < 100.0) Step();
    EXPECT_TRUE(rate.CanShowRate()) << "300 s: the earlier runs and this one";

    engine.SetPaused(true);
    EXPECT_NEAR(SaveValues::GetTimeFromStart(), 200.0 + engine.clock().time, 1e-3);
    engine.SetPaused(false);
    EXPECT_TRUE(rate.CanShowRate()) << "what the pause stored is not counted twice";
    Step(600);
    // The first pause already stored this run's early part. Adding the whole clock to that stored
    // total would count it twice, so the sum has to stay 200 plus the clock.
    engine.SetPaused(true);
    engine.SetPaused(false);
    EXPECT_NEAR(SaveValues::GetTimeFromStart(), 200.0 + engine.clock().time, 1e-3);

    // A showing starts the count again: only the play after it is added on quit.
    rate.ForceShowRatePopup();
    const double shownAt = engine.clock().time;
    Step(600);
    const double quitAt = engine.clock().time;
    // Stands for quitting, which stores the play time once more. The fixture's destructor shuts
    // down again, so a second call has to be allowed.
    engine.Shutdown();
    EXPECT_NEAR(SaveValues::GetTimeFromStart(), quitAt - shownAt, 1e-3);
}

TEST_F(RateGameTest, WithoutSettingsTheNextLevelLoadsAtOnce) {
    // Done before the first Instance() call, so RateGame finds no settings from the start.
    engine.resources().Clear();
    engine::testing::LogCapture captured;
    RateGame::Instance()->ShowRatePopup();
    Step(3);
    EXPECT_NE(captured.Text().find("not set up"), std::string::npos) << captured.Text();
    EXPECT_EQ(PopupCanvas(), nullptr);
    EXPECT_EQ(gameSceneBuilds, 1);
}

TEST_F(RateGameTest, SettingsFileThatCannotBeUsedIsReportedOnceAndTheBuiltInFileIsUsed) {
    {
        engine::testing::LogCapture captured;
        Settings();
        EXPECT_EQ(captured.Text(), "") << "the shipped file is clean";
    }
    content::testing::OverrideFolder folder;
    const std::filesystem::path file = folder.path() / content::kRateSettingsFile;
    // Default-constructed values are the expected result, so for the members compared below the
    // built-in file and the struct's defaults have to agree.
    const RateGameSettings builtIn;
    struct Case {
        const char* text;
        const char* fault;
    };
    // A fault names the member by its full path, such as firstShowSettings.minCustomEvents;
    // trouble with the document as a whole goes under (file). 1e309 lands there because a double
    // ends at about 1.8e308.
    const Case cases[] = {
        // One bad member refuses the good ones beside it.
        {R"({"mainText": "Rate us!", "minStarsToSend": "four"})", "minStarsToSend: expected an integer"},
        {R"({"mainText": "Rate us!", "ratePopupType": 7})", "ratePopupType: 7 is not between 0 and 1"},
        {R"({"firstShowSettings": {"useCustomEvents": true, "minCustomEvents": -1}})",
         "firstShowSettings.minCustomEvents: -1 is not between 0 and 1000000"},
        {R"({"postponeSettings": {"realTime": 1e309}})", "(file): holds a number too large to read"},
        {R"({"ratePopup": ""})", "ratePopup: expected a template's resource path"},
        {"{\"mainText\": ", "(file): not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        folder.Write(content::kRateSettingsFile, c.text);
        engine::testing::LogCapture captured;
        // Registering again lets the next load see the new file instead of the settings loaded
        // earlier. The capture is already open, so it covers both steps.
        content::RegisterRatePopups(engine.resources());
        const RateGameSettings& read = Settings();
        EXPECT_EQ(read.mainText, builtIn.mainText);
        EXPECT_EQ(read.minStarsToSend, builtIn.minStarsToSend);
        EXPECT_EQ(read.firstShowSettings.minCustomEvents, builtIn.firstShowSettings.minCustomEvents);
        const std::string text = captured.Text();
        EXPECT_NE(text.find(file.string() + ": " + c.fault), std::string::npos) << text;
        EXPECT_NE(text.find("is used instead"), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }

    // Members left out keep their built-in values.
    folder.Write(content::kRateSettingsFile, R"({"mainText": "Rate us!"})");
    content::RegisterRatePopups(engine.resources());
    EXPECT_EQ(Settings().mainText, "Rate us!");
    EXPECT_EQ(Settings().minStarsToSend, builtIn.minStarsToSend);
}

}  // namespace
}  // namespace game::testing
