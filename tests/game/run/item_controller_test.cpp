/*
 * Checks gates that change the hero's years on contact, and gates that slide sideways. The fixture
 * assembles a gate with a trigger box, a portal and two labels, then leaves it to the controller
 * to find its labels and choose its material during the following frame. Contact comes from
 * placing hero and gate at the same spot and stepping once. The hero's own flag then closes the
 * trigger for half a second, which is what keeps two overlapping gates from both counting.
 */
#include "game/run/item_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "common/param_names.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_label_3d.h"
#include "game/run/run_fixture.h"

namespace game::testing {
namespace {

class GateTest : public RunTest {
protected:
    GateTest() {
        // The portal materials must be registered before a gate is stepped, because the tests
        // recognise a good or bad gate by the name of the material on its portal.
        RegisterMaterial("Materials/Portals/Portal Good");
        RegisterMaterial("Materials/Portals/Portal Bad");
    }

    // A gate as the level templates lay it out: portal as child 0, value and unit labels below it.
    ItemController& Gate(TypeCalculate operation, TypeTimeUnit unit, int value, const glm::vec3& at,
                         TypeMotion motion = TypeMotion::Static) {
        engine::GameObject& gate = engine::GameObject::Create("Gate");
        gate.SetTag("Item");
        gate.transform().SetPosition(at);
        gate.AddComponent<engine::BoxCollider>(glm::vec3(1.0f, 2.0f, 0.2f)).SetIsTrigger(true);
        engine::GameObject& portal = engine::GameObject::Create("Portal", &gate.transform());
        portal.AddComponent<engine::MeshRenderer>();
        engine::GameObject::Create("Time", &portal.transform()).AddComponent<engine::TextLabel3D>();
        engine::GameObject::Create("Unit", &portal.transform()).AddComponent<engine::TextLabel3D>();
        // Neither label is assigned here; the parameterised test later asserts that the controller
        // found both itself. The fields below have to be set before the next Step, which is when
        // the gate acts on them.
        auto& item = gate.AddComponent<ItemController>();
        item.typeCalculate = operation;
        item.typeTimeUnit = unit;
        item.typeMotion = motion;
        item.totalTime = value;
        return item;
    }

    // Returns an empty name when no material is set, so a gate that was never coloured fails the
    // comparison instead of dereferencing null.
    static std::string MaterialOf(const ItemController& item) {
        const auto& material =
            item.transform().GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial();
        return material ? material->name : "";
    }
};

using engine::testing::PrintTo;

struct GateCase {
    const char* name;
    TypeCalculate operation;
    TypeTimeUnit unit;
    int value;
    int years;  // from the starting 150
    const char* timeLabel;
    const char* unitLabel;
    // Goodness follows the operation, not the outcome: multiplying by six months takes the hero
    // from 150 to 100 and still shows the good portal.
    bool good;
};

class GateCaseTest : public GateTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateCaseTest, TouchingTheGateAppliesItsValueInWholeYears) {
    const GateCase& c = GetParam();
    PlayerController& hero = Hero();
    // The gate sits at the origin with the hero, so the single Step below already makes contact.
    ItemController& gate = Gate(c.operation, c.unit, c.value, {0.0f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(hero.currentScore, c.years);
    EXPECT_TRUE(hero.isGetItem);
    ASSERT_TRUE(gate.textTime && gate.textUnit);
    EXPECT_EQ(gate.textTime->text(), c.timeLabel) << "the label keeps the value as written";
    EXPECT_EQ(gate.textUnit->text(), c.unitLabel);
    EXPECT_EQ(MaterialOf(gate), c.good ? "Materials/Portals/Portal Good" : "Materials/Portals/Portal Bad");
}

// Months count as whole years, so 18 add one and 6 add none. Results do not go below 100: 150 -
// 100 = 50 and 150 / 2 = 75 both end there, and a divisor of 11 months, under one year, gives 100
// too. The divide sign is written as its two UTF-8 bytes, and the literal is split after them
// because a hex escape would otherwise take in the digits that follow.
INSTANTIATE_TEST_SUITE_P(
    Gates, GateCaseTest,
    ::testing::Values(GateCase{"PlusSixMonthsAddsNothing", TypeCalculate::Plus, TypeTimeUnit::Month, 6, 150,
                               "+6", "Months", true},
                      GateCase{"PlusEighteenMonthsAddsOne", TypeCalculate::Plus, TypeTimeUnit::Month, 18, 151,
                               "+18", "Months", true},
                      GateCase{"TimesSixMonthsFloors", TypeCalculate::Multiply, TypeTimeUnit::Month, 6, 100,
                               "x6", "Months", true},
                      GateCase{"TimesThreeYears", TypeCalculate::Multiply, TypeTimeUnit::Year, 3, 450, "x3",
                               "Years", true},
                      GateCase{"MinusToFiftyFloors", TypeCalculate::Minus, TypeTimeUnit::Year, 100, 100,
                               "-100", "Years", false},
                      GateCase{"DivideByTwo", TypeCalculate::Divide, TypeTimeUnit::Year, 2, 100,
                               "\xC3\xB7"
                               "2",
                               "Years", false},
                      GateCase{"DivideByUnderAYear", TypeCalculate::Divide, TypeTimeUnit::Month, 11, 100,
                               "\xC3\xB7"
                               "11",
                               "Months", false}),
    engine::testing::kCaseName);

TEST_F(GateTest, OfTwoGatesTouchedTogetherOnlyTheFirstCountsUntilTheTriggerReopens) {
    PlayerController& hero = Hero();
    // The three values differ by a factor of ten, so the score alone reveals which gate was
    // counted: 250 can only be 150 + 100.
    Gate(TypeCalculate::Plus, TypeTimeUnit::Year, 100, {-0.2f, 0.0f, 0.0f});
    Gate(TypeCalculate::Plus, TypeTimeUnit::Year, 1000, {0.2f, 0.0f, 0.0f});
    Gate(TypeCalculate::Plus, TypeTimeUnit::Year, 10, {0.0f, 0.0f, 5.0f});
    Step();
    EXPECT_EQ(hero.currentScore, 250);

    StepSeconds(0.4f);
    EXPECT_TRUE(hero.isGetItem);
    // At 0.4 s the trigger is still closed, so entering the third gate must not add its 10.
    hero.transform().SetPosition({0.0f, 0.0f, 5.0f});
    Step();
    EXPECT_EQ(hero.currentScore, 250) << "a gate met while the trigger is closed is lost";

    StepSeconds(0.2f);
    EXPECT_FALSE(hero.isGetItem) << "reopened 0.5 s after the contact";
    // The hero was still inside the third gate when the trigger reopened and gained nothing from
    // it, since what follows is 250 + 100. Only a new entry counts.
    hero.transform().SetPosition({0.0f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(hero.currentScore, 350) << "re-entering the first gate counts again";
}

TEST_F(GateTest, SlidingGateTurnsAtThreeQuartersEachWay) {
    Hero();
    ItemController& gate =
        Gate(TypeCalculate::Plus, TypeTimeUnit::Year, 1, {0.0f, 0.0f, 20.0f}, TypeMotion::Motion);
    ItemController& still = Gate(TypeCalculate::Plus, TypeTimeUnit::Year, 1, {0.3f, 0.0f, 30.0f});
    const float slack = kStep + 1e-4f;  // a frame may overshoot the turning point

    StepSeconds(0.75f);
    EXPECT_NEAR(gate.transform().position().x, 0.75f, slack);
    // One more frame makes sure the turning point has been passed, as 0.75 s at 1 unit a second
    // may stop just short of it.
    Step();
    EXPECT_EQ(gate.dirMotion, glm::vec3(-1.0f, 0.0f, 0.0f));

    float lowest = 0.0f;
    float highest = 0.0f;
    // From 0.75 to -0.75 and back is 3 units, or 3 s at this speed. The loop has to last about
    // that long for both extremes to be seen.
    for (int frame = 0; frame < 180; ++frame) {
        Step();
        lowest = std::min(lowest, gate.transform().position().x);
        highest = std::max(highest, gate.transform().position().x);
    }
    EXPECT_NEAR(lowest, -0.75f, slack);
    EXPECT_NEAR(highest, 0.75f, slack);
    EXPECT_FLOAT_EQ(gate.transform().position().z, 20.0f);
    EXPECT_FLOAT_EQ(still.transform().position().x, 0.3f) << "a static gate stays";
}

}  // namespace
}  // namespace game::testing
