/*
 * Checks the component that draws particles to a target near the end of their life and reports
 * each one it ends. The fixture emits a motionless burst, so a change of position comes from the
 * pull, and it records the count passed to the listener at every ending. Time is counted in frames
 * of 1/60 s: with a life of 5 s, the pull begins around frame 240 and a particle that has not
 * arrived is ended around frame 294, 0.1 s early. Tests prevent arrival by setting the pull's
 * depth away from the target, or allow it by matching the two. The last test exercises the
 * listener list alone, without an engine.
 */
#include "game/run/particle_lock_at.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <vector>

#include "common/engine_fixture.h"
#include "common/param_names.h"
#include "engine/fx/particle_systems.h"

namespace game {
namespace {

// A coin burst: `count` motionless particles of 5 s at the emitter's origin, once, and a target.
class ParticleLockAtTest : public engine::testing::EngineTest {
protected:
    // The target and the listener are attached here, before any frame runs. Callers may still move
    // the emitter or change settings and fields until their first Step.
    ParticleLockAt& MakeBurst(int count, engine::SimulationSpace space = engine::SimulationSpace::World) {
        engine::ParticleSettings settings;
        settings.loop = false;
        settings.duration = 5.0f;
        settings.startLifetime = 5.0f;
        settings.startSpeed = 0.0f;
        settings.rateOverTime = 0.0f;
        settings.bursts = {{0.0f, count}};
        settings.shape.type = engine::EmitterShape::Point;
        settings.simulationSpace = space;
        settings.maxParticles = 64;
        emitter = &engine::GameObject::Create("CoinBurst");
        system = &emitter->AddComponent<engine::ParticleSystem>(settings);
        auto& lockAt = emitter->AddComponent<ParticleLockAt>();
        lockAt.target = &target.transform();
        lockAt.OnEmitDone.AddListener([this](int alive) { doneCalls.push_back(alive); });
        return lockAt;
    }

    // Steps until the system has no particle left; the frame in which that happened, or 0.
    int FrameAllGone(int limit = 400) {
        // Frames are counted from 1, which leaves 0 free to mean that particles were still alive
        // at the limit. Callers should therefore also check for a result above 0.
        for (int frame = 1; frame <= limit; ++frame) {
            Step();
            if (system->particleCount() == 0) return frame;
        }
        return 0;
    }

    // Members are built in order of declaration, so the particle module exists before any object
    // of the fixture is created.
    engine::ParticleSystems particles{engine};
    engine::GameObject& target = engine::GameObject::Create("CoinCounter");
    engine::GameObject* emitter = nullptr;
    engine::ParticleSystem* system = nullptr;
    std::vector<int> doneCalls;
};

TEST_F(ParticleLockAtTest, LeavesAParticleAloneUntilItsLastSecondThenPullsItInAndEndsIt) {
    target.transform().SetPosition({4.0f, 0.0f, 0.0f});
    ParticleLockAt& lockAt = MakeBurst(1);
    lockAt.isRotation = true;
    // The pull aims at z = posZ while arrival is measured to the target itself, so it never arrives.
    lockAt.posZ = 10.0f;

    Step(240);  // 1 s of life left
    ASSERT_EQ(system->particleCount(), 1u);
    EXPECT_EQ(system->particles()[0].position, glm::vec3(0.0f));
    EXPECT_EQ(system->particles()[0].rotation, 0.0f);
    EXPECT_EQ(lockAt.startLifetime, 5.0f);

    Step(15);
    // Valid for reading only until the next Step, which may move or remove the particle.
    const engine::Particle& pulled = system->particles()[0];
    EXPECT_GT(pulled.position.x, 0.1f);
    EXPECT_LT(pulled.position.x, 4.0f);
    // The target lies at z = 0, so a z above 1 shows that the pull follows posZ instead.
    EXPECT_GT(pulled.position.z, 1.0f);
    // Turned towards its flight along +x: 0 degrees plus deltaAngle.
    EXPECT_GT(pulled.rotation, 0.0f);
    EXPECT_LE(pulled.rotation, 90.0f);
    EXPECT_TRUE(doneCalls.empty());

    Step(36);  // about 0.13 s left
    EXPECT_EQ(system->particleCount(), 1u);
    EXPECT_TRUE(doneCalls.empty());
    const int gone = FrameAllGone();
    EXPECT_GE(gone, 1);
    // From about 0.13 s down to 0.1 s takes some two frames, while living to the very end would
    // take about eight, so a limit of 4 separates the two.
    EXPECT_LE(gone, 4) << "removed once 0.1 s of life remain, not at the end of its life";
    // The count passed still includes the particle that is ending, hence 1 and not 0.
    EXPECT_EQ(doneCalls, std::vector<int>{1});
}

using engine::testing::PrintTo;

struct ArrivalCase {
    const char* name;
    engine::SimulationSpace space;
    glm::vec3 emitterPosition;
    float emitterYaw;
};

class ParticleArrivalTest : public ParticleLockAtTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ParticleArrivalTest, ParticlesReachingTheTargetEndThereOnce) {
    const ArrivalCase& c = GetParam();
    target.transform().SetPosition({3.0f, 4.0f, 0.0f});
    ParticleLockAt& lockAt = MakeBurst(3, c.space);
    emitter->transform().SetPosition(c.emitterPosition);
    emitter->transform().SetEulerAngles({0.0f, c.emitterYaw, 0.0f});
    // The same depth as the target, so here the pull does end at the point where arrival is
    // measured.
    lockAt.posZ = 0.0f;

    Step(262);  // a third of the last second
    ASSERT_EQ(system->particleCount(), 3u);
    // Particle positions are kept in simulation space, so they have to be converted before being
    // compared with the target's world position.
    const glm::vec3 world =
        glm::vec3(system->simulationToWorld() * glm::vec4(system->particles()[0].position, 1.0f));
    EXPECT_LT(glm::distance(world, target.transform().position()), 0.5f)
        << "pulled towards the target in the world";

    const int gone = FrameAllGone();
    EXPECT_GT(gone, 0);
    // The 0.1 s cut-off would come at about 4.9 * 60 = frame 294, so an end before 290 can only be
    // an arrival.
    EXPECT_LT(262 + gone, 290) << "ended on arrival, before the last 0.1 s";
    // Three particles start alike and end in the same frame; each call gets the count read for
    // that frame, not 3, 2, 1.
    EXPECT_EQ(doneCalls, (std::vector<int>{3, 3, 3}));
}

// The second case shifts the emitter and turns it by 90 degrees, so a pull that mixed up local and
// world axes would miss the target.
INSTANTIATE_TEST_SUITE_P(
    Spaces, ParticleArrivalTest,
    ::testing::Values(ArrivalCase{"World", engine::SimulationSpace::World, {0.0f, 0.0f, 0.0f}, 0.0f},
                      ArrivalCase{"LocalTurned", engine::SimulationSpace::Local, {1.0f, -2.0f, 0.0f}, 90.0f}),
    engine::testing::kCaseName);

TEST_F(ParticleLockAtTest, EachParticleEndsWithOneCallEvenWhenManyEndTogether) {
    target.transform().SetPosition({4.0f, 0.0f, 0.0f});
    ParticleLockAt& lockAt = MakeBurst(8);
    lockAt.posZ = 10.0f;                   // nothing arrives early: all eight end in the same frame
    system->settings.rateOverTime = 6.0f;  // and a stream of later ones, ending one by one

    // The burst's cut-off lies near frame 294, so its eight calls have been made by frame 300,
    // ahead of those for the later stream.
    Step(300);
    ASSERT_GE(doneCalls.size(), 8u);
    const std::vector<int> burst(doneCalls.begin(), doneCalls.begin() + 8);
    EXPECT_EQ(burst, std::vector<int>(8, burst[0]))
        << "the burst's eight end in one frame, with the count read";
    EXPECT_GT(burst[0], 8);
    Step(600);
    EXPECT_EQ(system->particleCount(), 0u);
    // The stream adds 6 a second for 5 s, which is 30. The total of 38 stays below the limit of
    // 64, so no particle is refused.
    EXPECT_EQ(doneCalls.size(), 8u + 30u) << "one call for each particle emitted, burst and stream alike";
}

TEST_F(ParticleLockAtTest, WithoutATargetParticlesFlyAsUsualAndNothingIsCalled) {
    ParticleLockAt& lockAt = MakeBurst(2);
    lockAt.target = nullptr;
    system->settings.startSpeed = 1.0f;
    Step(290);
    ASSERT_EQ(system->particleCount(), 2u);
    // The first frame emits without moving, so after 290 frames at speed 1 a particle has
    // travelled for 289 of them.
    EXPECT_NEAR(system->particles()[0].position.z, 289.0f / 60.0f, 1e-3f);
    // 290 + 11 = 301 frames: the emitting one and the full 300 of life, without the 0.1 s cut.
    EXPECT_EQ(FrameAllGone(), 11) << "they live out their five seconds";
    EXPECT_TRUE(doneCalls.empty());
}

TEST_F(ParticleLockAtTest, EmitCountsRequestsUntilTheSystemStops) {
    ParticleLockAt& lockAt = MakeBurst(0);
    engine::GameObject& from = engine::GameObject::Create("From");
    from.transform().SetPosition({2.0f, 3.0f, 7.0f});
    target.transform().SetPosition({2.0f, 9.0f, 1.0f});
    // This frame, run before the first Emit, is what moves the emitter to the target's z of 1.
    Step();

    lockAt.Emit(5, &from.transform(), &target.transform());
    // The number grows by what was requested, 5 and then 2, although no frame has run to emit
    // anything.
    EXPECT_EQ(lockAt.NumParticlesAlive, 5);
    EXPECT_EQ(system->settings.rateOverTime, 5.0f);
    EXPECT_TRUE(system->isPlaying());
    // The attraction step has already brought the emitter to the target's z.
    EXPECT_EQ(emitter->transform().position(), glm::vec3(2.0f, 3.0f, 1.0f)) << "x and y of `from`, own z";
    lockAt.Emit(2, glm::vec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(lockAt.NumParticlesAlive, 7);
    EXPECT_EQ(lockAt.SetFromPosition(), glm::vec3(1.0f, 1.0f, 1.0f));

    system->Stop(engine::ParticleStop::Clear);
    // The counter is brought back to 0 in the frame after the stop, so the Step is needed before
    // it is read.
    Step();
    EXPECT_EQ(lockAt.NumParticlesAlive, 0);
}

TEST_F(ParticleLockAtTest, NoLockTimeMeansNoPullAndNoDivisionByZero) {
    target.transform().SetPosition({0.5f, 0.0f, 0.0f});
    ParticleLockAt& lockAt = MakeBurst(1);
    // The pull depends on the share of the lock time that has passed, so zero must switch it off.
    // At frame 290 the particle is still at the origin, short of the cut-off.
    lockAt.lockAtTime = 0.0f;
    Step(290);
    ASSERT_EQ(system->particleCount(), 1u);
    EXPECT_EQ(system->particles()[0].position, glm::vec3(0.0f));
    EXPECT_GT(FrameAllGone(), 0);
    EXPECT_EQ(doneCalls, std::vector<int>{1}) << "still ended, and reported, at 0.1 s";
}

TEST_F(ParticleLockAtTest, AnObjectWithoutAParticleSystemDoesNothing) {
    auto& lockAt = engine::GameObject::Create("Empty").AddComponent<ParticleLockAt>();
    lockAt.target = &target.transform();
    // Without a particle system the request must not be counted either, otherwise the number would
    // stay at 3 with nothing to bring it down.
    lockAt.Emit(3);
    Step(3);
    EXPECT_EQ(lockAt.NumParticlesAlive, 0);
    EXPECT_FALSE(lockAt.particle);
}

TEST(EmitDoneEventTest, ListenersMayRemoveThemselvesOrAddOthersDuringACall) {
    EmitDoneEvent event;
    std::vector<int> calls;
    EmitDoneEvent::Id once = 0;
    // The id is known only after AddListener returns, so the listener captures the variable by
    // reference and reads it when called. It goes on using its captures after removing itself, so
    // the event must keep a running listener intact until its call returns.
    once = event.AddListener([&](int alive) {
        calls.push_back(alive);
        event.RemoveListener(once);
        event.AddListener([&](int later) { calls.push_back(100 + later); });
    });
    event.Invoke(1);
    EXPECT_EQ(calls, std::vector<int>{1}) << "a listener added during a call waits for the next one";
    event.Invoke(2);
    // The second call reaches just the added listener, which records 100 + 2. The first one
    // removed itself and leaves no further 2 behind.
    EXPECT_EQ(calls, (std::vector<int>{1, 102}));
    EXPECT_EQ(event.listenerCount(), 1u);
}

}  // namespace
}  // namespace game
