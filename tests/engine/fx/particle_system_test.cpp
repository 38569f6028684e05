/*
 * Runs particle systems inside an engine, frame by frame, and compares counts, play states and
 * flight with values worked out by hand. The fixture holds the ParticleSystems service; a test
 * builds a ParticleSettings, usually from Steady, passes it to Add, advances time with Step and
 * reads the component back. A frame lasts 1/60 s, so 60 steps make one second before time scaling.
 * Particles are born at the end of the frame that emits them, so their age lags the stepped frames
 * by one. The shape test samples directly without a system, and the last test leaves the service
 * out.
 */
#include "engine/fx/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <vector>

#include "common/engine_fixture.h"
#include "common/log_capture.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/fx/particle_systems.h"

namespace engine::testing {
namespace {

class ParticlesTest : public EngineTest {
protected:
    ParticlesTest() {
        // A fixed step of one second spans 60 frames, so the frame-by-frame counts below hold only
        // if particles advance with frames and not with fixed steps.
        engine.clock().fixedDeltaTime = 1.0f;
        // Shapes draw from the global random state, so a fixed seed gives each test the same draws
        // on every run.
        Random::InitState(7);
    }

    // Long-lived particles from a point, so counts show emission alone.
    static ParticleSettings Steady(float rate) {
        // The 100 s lifetime outlasts the few seconds a test runs, so nothing expires unless a
        // test shortens it. Tests that want bursts alone pass a rate of 0.
        ParticleSettings settings;
        settings.rateOverTime = rate;
        settings.startLifetime = 100.0f;
        settings.shape.type = EmitterShape::Point;
        return settings;
    }

    // The returned reference is to the component; its object is reached through gameObject(),
    // which is how the looping tests destroy one case's system before the next.
    ParticleSystem& Add(ParticleSettings settings, const char* name = "Effect") {
        return GameObject::Create(name).AddComponent<ParticleSystem>(std::move(settings));
    }

    // Declared in the derived fixture, so it is built after the engine it refers to and destroyed
    // before it.
    ParticleSystems particles{engine};
};

// Expected counts are rate x time scale x frames / 60: 90 frames at 10/s give 10 x 1.5 = 15, and
// 60 frames at 30/s under half speed give 30 x 0.5 = 15.
TEST_F(ParticlesTest, RateOverTimeEmitsRateTimesScaledTime) {
    struct Case {
        float rate;
        float timeScale;
        int frames;
        size_t expected;
    };
    for (const Case c : {Case{10.0f, 1.0f, 60, 10}, Case{10.0f, 1.0f, 90, 15}, Case{30.0f, 0.5f, 60, 15},
                         Case{10.0f, 2.0f, 60, 20}, Case{0.0f, 1.0f, 60, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.rate << "/s x" << c.timeScale << " for " << c.frames);
        Time::SetTimeScale(c.timeScale);
        ParticleSystem& system = Add(Steady(c.rate));
        Step(c.frames);
        EXPECT_EQ(system.particleCount(), c.expected);
        Destroy(system.gameObject());
    }
}

TEST_F(ParticlesTest, BurstsFireOncePerCycleHoweverLongTheStep) {
    ParticleSettings settings = Steady(0.0f);
    settings.duration = 1.0f;
    // The second burst lies between frame 30 (0.500 s) and frame 31 (0.517 s), so rounding in the
    // summed time cannot move it to another frame.
    settings.bursts = {{0.0f, 5}, {0.51f, 3}};
    ParticleSystem& system = Add(settings);
    Step();
    EXPECT_EQ(system.particleCount(), 5u) << "a burst at 0 fires in the first step";
    // A restart here would fire the burst at 0 again and show 10 particles instead of 5.
    system.Play();
    Step(29);  // 0.5 s
    EXPECT_EQ(system.particleCount(), 5u) << "Play while playing does not start the cycle again";
    Step();
    EXPECT_EQ(system.particleCount(), 8u);
    // This reaches frame 61, at 1.017 s, just past the end of the first cycle: 8 + 5 = 13. The
    // burst at 0.51 is not due again until 1.51 s.
    Step(30);
    EXPECT_EQ(system.particleCount(), 13u) << "the next cycle starts with the burst at 0";

    // At 3x and 1/3 s a frame, every frame is one whole cycle.
    Time::SetTimeScale(3.0f);
    ParticleSystem& fast = Add(settings, "Fast");
    engine.RunFrames(3, 1.0f / 3.0f);
    // Three frames of one cycle each give 3 x (5 + 3) = 24. Dropping the burst at 0.51, or the one
    // at the cycle's start, whenever a step covers a whole cycle would give less.
    EXPECT_EQ(fast.particleCount(), 24u);
}

TEST_F(ParticlesTest, ParticlesDieAtTheirLifetimeAndANonLoopingSystemThenStops) {
    ParticleSettings settings = Steady(0.0f);
    // The multiplier doubles this to 0.51 s, which falls between 30 and 31 frames of age (0.500 s
    // and 0.517 s). The particles must therefore survive the Step(30) below and die in the single
    // step after it.
    settings.startLifetime = 0.255f;
    settings.startLifetimeMultiplier = 2.0f;
    settings.duration = 0.2f;
    settings.loop = false;
    settings.bursts = {{0.0f, 4}};
    ParticleSystem& system = Add(settings);
    Step();
    ASSERT_EQ(system.particleCount(), 4u);
    EXPECT_FLOAT_EQ(system.particles()[0].startLifetime, 0.51f);
    Step(30);  // 0.5 s old
    EXPECT_EQ(system.particleCount(), 4u);
    EXPECT_TRUE(system.isPlaying()) << "a finished cycle keeps playing while particles live";
    // The 0.2 s cycle ended after 12 frames and does not loop, so emission is over while the four
    // particles keep the system playing.
    EXPECT_FALSE(system.isEmitting());
    Step();
    EXPECT_EQ(system.particleCount(), 0u);
    EXPECT_FALSE(system.isPlaying());
    EXPECT_TRUE(system.isStopped());
}

TEST_F(ParticlesTest, ParticlesFlyFromTheObjectAlongItsForwardUnderWorldGravity) {
    for (const SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
        SCOPED_TRACE(space == SimulationSpace::Local ? "local" : "world");
        ParticleSettings settings = Steady(0.0f);
        settings.startSpeed = 2.0f;
        settings.gravityModifier = 1.0f;
        settings.simulationSpace = space;
        settings.bursts = {{0.0f, 1}};
        ParticleSystem& system = Add(settings);
        // The pose is set after Add but before the first step, so the burst already leaves from
        // the moved and turned object.
        system.transform().SetPosition({1.0f, 2.0f, 3.0f});
        // Forward turned straight up, so that gravity pulls against the local +z.
        system.transform().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
        Step(31);  // emitted at the end of the first frame, then 30 frames of flight
        ASSERT_EQ(system.particleCount(), 1u);
        const Particle& particle = system.particles()[0];
        // Particles are stored in simulation space. Converting them to world space lets one set of
        // checks serve both the local and the world case.
        const glm::mat4 toWorld = system.simulationToWorld();
        // The 3x3 part drops the translation: a velocity is turned with the object but must not be
        // shifted by its position.
        const glm::vec3 velocity = glm::mat3(toWorld) * particle.velocity;
        const glm::vec3 position = glm::vec3(toWorld * glm::vec4(particle.position, 1.0f));
        float height = 2.0f;
        // Repeats the stepping frame by frame, with velocity updated before position. The sum ends
        // near 1.733, while the closed formula 2 + 2t - 9.81t²/2 gives 1.774 at 0.5 s, far outside
        // the 1e-3 tolerance, so changing the integration order fails this test.
        for (int frame = 1; frame <= 30; ++frame) height += (2.0f - 9.81f * frame * kStep) * kStep;
        EXPECT_NEAR(velocity.x, 0.0f, 1e-4f);
        EXPECT_NEAR(velocity.y, 2.0f - 9.81f * 0.5f, 1e-3f);
        EXPECT_NEAR(velocity.z, 0.0f, 1e-4f);
        EXPECT_NEAR(position.x, 1.0f, 1e-4f);
        EXPECT_NEAR(position.y, height, 1e-3f);
        EXPECT_NEAR(position.z, 3.0f, 1e-4f);
        Destroy(system.gameObject());
        Step();
    }
}

TEST_F(ParticlesTest, WorldSpaceParticlesStayWhereTheyWereWhenTheObjectMoves) {
    ParticleSettings settings = Steady(0.0f);
    // With no speed the particle stays at the origin of its space, so any world offset comes from
    // the object's move.
    settings.startSpeed = 0.0f;
    settings.bursts = {{0.0f, 1}};
    for (const SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
        settings.simulationSpace = space;
        ParticleSystem& system = Add(settings);
        Step();
        system.transform().SetPosition({0.0f, 5.0f, 0.0f});
        // Read without another step: the local-space matrix must follow the transform at once,
        // giving y = 5, while the world-space particle keeps y = 0.
        const glm::vec3 world =
            glm::vec3(system.simulationToWorld() * glm::vec4(system.particles()[0].position, 1));
        EXPECT_FLOAT_EQ(world.y, space == SimulationSpace::Local ? 5.0f : 0.0f);
        Destroy(system.gameObject());
    }
}

TEST_F(ParticlesTest, ParticlesCanBeReadMovedAndRetired) {
    ParticleSettings settings = Steady(0.0f);
    settings.bursts = {{0.0f, 6}};
    ParticleSystem& system = Add(settings);
    Step();
    // Larger than the six live particles, so the returned count, not the buffer size, tells how
    // many entries are filled.
    std::vector<Particle> buffer(16);
    const size_t count = system.GetParticles(buffer);
    ASSERT_EQ(count, 6u);
    // What an attractor does: pull some to the target, retire those that arrived.
    for (size_t i = 0; i < count; ++i) {
        buffer[i].position = {0.0f, 0.0f, static_cast<float>(i)};
        if (i % 2 == 0) buffer[i].remainingLifetime = 0.0f;
    }
    system.SetParticles(buffer, count);
    ASSERT_EQ(system.particleCount(), 3u) << "retired particles leave at once";
    // Indices 0, 2 and 4 were retired, so 1, 3 and 5 close up in their old order and their z
    // values read 1, 3, 5.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(system.particles()[i].position.z, static_cast<float>(2 * i + 1));

    std::vector<Particle> small(2);
    // Three particles are live, but a buffer of two receives two; the return value is the number
    // written.
    EXPECT_EQ(system.GetParticles(small), 2u);

    LogCapture captured;
    // The count exceeds the buffer, so it is cut to the two entries that exist and the mismatch is
    // logged under the object's name.
    system.SetParticles(small, 5);
    EXPECT_EQ(system.particleCount(), 2u);
    EXPECT_NE(captured.Text().find("'Effect': SetParticles given 5 of 2"), std::string::npos)
        << captured.Text();

    // The drawing view can be handed straight back.
    system.SetParticles(system.particles(), system.particleCount());
    EXPECT_EQ(system.particleCount(), 2u);
}

TEST_F(ParticlesTest, StorageIsMadeOnceAndCapsTheCount) {
    ParticleSettings settings = Steady(100.0f);
    settings.maxParticles = 20;
    settings.bursts = {{0.0f, 50}};
    ParticleSystem& system = Add(settings);
    // Taken before the first step, so the later comparison shows that neither the burst nor steady
    // emission moved the particles to new memory.
    const Particle* storage = system.particles().data();
    Step(60);
    // Uncapped, the burst of 50 and a second at 100/s would make 150 particles.
    EXPECT_EQ(system.particleCount(), 20u);
    EXPECT_EQ(system.particles().data(), storage);
}

TEST_F(ParticlesTest, PlayOnAwakePlaysWheneverTheObjectIsSwitchedOn) {
    for (const bool playOnAwake : {true, false}) {
        SCOPED_TRACE(playOnAwake);
        ParticleSettings settings = Steady(60.0f);
        settings.playOnAwake = playOnAwake;
        GameObject& object = GameObject::Create("Sparkle");
        // Switched off before the component is added, so the system's first activation is the
        // SetActive(true) below.
        object.SetActive(false);
        ParticleSystem& system = object.AddComponent<ParticleSystem>(settings);
        Step(10);
        EXPECT_FALSE(system.isPlaying());
        object.SetActive(true);
        // Checked with no step in between: playing starts during activation itself, not on the
        // next frame.
        EXPECT_EQ(system.isPlaying(), playOnAwake);
        Step(10);
        EXPECT_EQ(system.particleCount(), playOnAwake ? 10u : 0u);
        object.SetActive(false);
        EXPECT_TRUE(system.isStopped()) << "switching off clears";
        Destroy(object);
    }
}

// isPlaying and isStopped are not opposites. After Stop(KeepParticles) both are false until the
// last particle dies, whereas Stop(Clear) makes the system stopped at once.
TEST_F(ParticlesTest, StopEndsEmissionAndOptionallyClears) {
    for (const ParticleStop mode : {ParticleStop::KeepParticles, ParticleStop::Clear}) {
        const bool keep = mode == ParticleStop::KeepParticles;
        SCOPED_TRACE(keep ? "keep" : "clear");
        ParticleSettings settings = Steady(60.0f);
        settings.startLifetime = 0.5f;
        ParticleSystem& system = Add(settings);
        Step(20);
        const size_t live = system.particleCount();
        ASSERT_GT(live, 0u);
        system.Stop(mode);
        EXPECT_FALSE(system.isPlaying());
        EXPECT_EQ(system.isStopped(), !keep);
        EXPECT_EQ(system.particleCount(), keep ? live : 0u);
        Step();
        EXPECT_LE(system.particleCount(), keep ? live : 0u) << "nothing new is emitted";
        // Together with the step above this is 41 frames, or 0.68 s, longer than the 0.5 s
        // lifetime, so even the youngest kept particle has expired.
        Step(40);
        EXPECT_TRUE(system.isStopped());

        system.Play();
        Step(6);
        EXPECT_EQ(system.particleCount(), 6u) << "Play starts again";
        Destroy(system.gameObject());
    }
}

TEST_F(ParticlesTest, ShapesKeepTheirBoundsAndReplayFromTheSeed) {
    struct Case {
        EmitterShape type;
        float radius;
        float angle;
    };
    for (const Case c : {Case{EmitterShape::Point, 1.0f, 0.0f}, Case{EmitterShape::Sphere, 2.0f, 0.0f},
                         Case{EmitterShape::Cone, 1.5f, 30.0f}, Case{EmitterShape::Cone, 0.0f, 45.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const ParticleShape shape{c.type, c.radius, c.angle};
        Random::InitState(3);
        std::vector<ShapeSample> first;
        for (int i = 0; i < 200; ++i) first.push_back(SampleShape(shape));
        // Restoring the seed makes the second run draw the same numbers, so the samples must match
        // exactly, not just closely.
        Random::InitState(3);
        for (const ShapeSample& sample : first) {
            const ShapeSample again = SampleShape(shape);
            ASSERT_EQ(again.position, sample.position);
            ASSERT_EQ(again.direction, sample.direction);
            EXPECT_NEAR(glm::length(sample.direction), 1.0f, 1e-5f);
            EXPECT_LE(glm::length(sample.position), c.radius + 1e-5f);
            switch (c.type) {
                case EmitterShape::Point:
                    EXPECT_EQ(sample.position, glm::vec3(0.0f));
                    EXPECT_EQ(sample.direction, glm::vec3(0, 0, 1));
                    break;
                case EmitterShape::Sphere:
                    // The small negative bound leaves room for rounding when a sample lies at or
                    // near the centre.
                    EXPECT_GT(glm::dot(sample.direction, sample.position), -1e-5f) << "flies outwards";
                    break;
                case EmitterShape::Cone:
                    EXPECT_EQ(sample.position.z, 0.0f);
                    // The direction has unit length, so its z is the cosine of its angle from the
                    // axis. Rounding can push z slightly above 1, where acos returns NaN and the
                    // comparison would fail, hence the clamp.
                    EXPECT_LE(glm::degrees(std::acos(std::min(sample.direction.z, 1.0f))), c.angle + 1e-3f);
                    break;
            }
        }
    }
}

TEST(ParticlesServiceTest, WithoutTheServiceASystemReportsOnceAndStaysStill) {
    Engine engine;
    LogCapture captured;
    GameObject& object = GameObject::Create("Orphan");
    ParticleSystem& system = object.AddComponent<ParticleSystem>();
    // Switching off and on gives the system another occasion to report, and the 30 frames give it
    // more.
    object.SetActive(false);
    object.SetActive(true);
    engine.RunFrames(30);
    const std::string text = captured.Text();
    const size_t first = text.find("'Orphan': no ParticleSystems");
    EXPECT_NE(first, std::string::npos) << text;
    // Equal first and last positions mean a single occurrence. Both would also be equal if the
    // text were absent, which the check for npos above rules out.
    EXPECT_EQ(first, text.rfind("'Orphan': no ParticleSystems")) << "reported once";
    EXPECT_EQ(system.particleCount(), 0u);
}

}  // namespace
}  // namespace engine::testing
