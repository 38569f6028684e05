/*
 * Checks how tracker records turn into analytics events and how the TrackerController in the scene
 * gates them. Records and user properties pass only while the front's orvaneIsReady flag is up,
 * whereas ML events go out regardless. StartApp is not called here, so each test brings its own
 * front into being and can compare the recorded events from the very first one.
 */
#include "game/services/tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services_fixture.h"

namespace game::testing {
namespace {

using Parameter = platform::InMemoryAnalytics::Parameter;
using AdStatus = Analytics::Feature_AD_STATUS;
using LevelStatus = Analytics::Feature_LEVEL_STATUS;

class TrackerTest : public ServicesTest {};

TEST_F(TrackerTest, RecordsBecomeEventsWithTheirFieldsInOrderLeavingOutNoneAndMissing) {
    services.ReadyTracker();
    // Its status_internet is never set, so the event carries three parameters where the next
    // record carries four.
    AdStatus forced;
    forced.action_name = AdStatus::ACTION_NAME::_force_ads;
    forced.status_Ad_position = "Next Level";
    forced.status_result = AdStatus::STATUS_RESULT::_succeed;
    Tracker::LogEvent(forced);

    AdStatus rewarded;
    rewarded.action_name = AdStatus::ACTION_NAME::_ads_reward;
    rewarded.status_Ad_position = "";
    rewarded.status_result = AdStatus::STATUS_RESULT::_fail;
    rewarded.status_internet = AdStatus::STATUS_INTERNET::_no;
    Tracker::LogEvent(rewarded);

    LevelStatus finished;
    finished.action_name = LevelStatus::ACTION_NAME::_finish;
    finished.result = LevelStatus::RESULT::lose;
    finished.level = "8";
    finished.duration = "41";
    Tracker::LogEvent(finished);

    const auto& events = services.analytics.events;
    // Stops the test here on a wrong count, as the lines below index the list directly.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "ad_status");
    EXPECT_EQ(events[0].parameters, (std::vector<Parameter>{{"action_name", "_force_ads"},
                                                            {"status_Ad_position", "Next Level"},
                                                            {"status_result", "_succeed"}}));
    EXPECT_EQ(events[1].parameters, (std::vector<Parameter>{{"action_name", "_ads_reward"},
                                                            {"status_Ad_position", ""},
                                                            {"status_result", "_fail"},
                                                            {"status_internet", "_no"}}))
        << "an empty placement is kept";
    EXPECT_EQ(events[2].name, "level_status");
    EXPECT_EQ(events[2].parameters,
              (std::vector<Parameter>{
                  {"action_name", "_finish"}, {"result", "lose"}, {"level", "8"}, {"duration", "41"}}))
        << "use_help NONE is left out; a shorter record after a longer one keeps no stale parameter";
}

TEST_F(TrackerTest, BeforeReadinessRecordsAndPropertiesAreDroppedButMlEventsAreSent) {
    TrackerController& front = services.ReadyTracker();
    // Lowered by hand after the front became ready, which gives the state before readiness without
    // depending on frame timing.
    front.orvaneIsReady = false;
    Analytics::FEATURE_LEVEL_START start;
    start.level = "3";
    Tracker::LogEvent(start);
    Tracker::SetUserProperties({USER_PROPERTIES_TYPE::time_play, "120"});
    Tracker::LogEventML(ML_EVENT_TYPE::rewardads_1);
    // The full list is compared, so the level start record must have left no event at all.
    EXPECT_EQ(services.analytics.Names(), std::vector<std::string>{"rewardads_1"});

    front.orvaneIsReady = true;
    Step();
    EXPECT_EQ(services.analytics.Names(), std::vector<std::string>{"rewardads_1"}) << "nothing is sent later";
    // Has to be set again, because the first call came while the flag was down and was not kept
    // for later.
    Tracker::SetUserProperties({USER_PROPERTIES_TYPE::time_play, "120"});
    EXPECT_EQ(services.analytics.userProperties["time_play"], "120");
}

TEST_F(TrackerTest, TheFrontChecksTheServiceAtStartSetsTheUserIdAndSurvivesSceneLoads) {
    // Must be set before the front is created, since the front checks the service in its first
    // frames.
    services.analytics.status = platform::DependencyStatus::kUnavailableMissing;
    auto& failing = engine::GameObject::Create("TrackerController").AddComponent<TrackerController>();
    Step(2);
    EXPECT_FALSE(failing.orvaneIsReady);
    // The user id is set even though the service is unavailable and the front stays unready.
    EXPECT_EQ(services.analytics.userId, services.device.id);
    EXPECT_EQ(TrackerController::Instance(), &failing);

    engine::GameObject::Create("TrackerController").AddComponent<TrackerController>();
    // The duplicate needs a frame to remove itself; the first front must stay the instance
    // throughout.
    Step();
    EXPECT_EQ(TrackerController::Instance(), &failing) << "a second front removes itself";
    std::vector<engine::GameObject*> fronts;
    // Counts objects by name, so removing only the duplicate's component and leaving its object
    // behind would fail.
    engine.FindObjects([](engine::GameObject& object) { return object.name() == "TrackerController"; },
                       fronts, false);
    EXPECT_EQ(fronts.size(), 1u);
}

TEST_F(TrackerTest, AvailableServiceMakesTheFrontReady) {
    auto& front = engine::GameObject::Create("TrackerController").AddComponent<TrackerController>();
    // Adding the component is not enough: readiness comes with the frames that follow, so code
    // running in between still sees the flag down.
    EXPECT_FALSE(front.orvaneIsReady);
    Step(2);
    EXPECT_TRUE(front.orvaneIsReady);
}

}  // namespace
}  // namespace game::testing
