/*
 * Checks that live particles reach the renderer as billboards with the right place, size, colour
 * and rotation, and that hidden or finished ones do not. A test puts particles into a system by
 * hand and runs one Step, which simulates and draws them; it then reads the recorded batches and
 * instances back from the null back-end. Since the drawing order is not known in advance, a
 * particle is found again by its red value.
 */
#include "engine/fx/particle_render_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "engine/core/transform.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/particle_systems.h"
#include "engine/render/camera.h"
#include "engine/render/null_backend.h"
#include "engine/render/render_system.h"

namespace engine::testing {
namespace {

constexpr float kTolerance = 1e-4f;

// A camera at (0, 1, -10) looking along +z (picture right is +x, up is +y), with particles simulated and
// drawn through the null back-end.
class ParticleDrawingTest : public EngineTest {
protected:
    ParticleDrawingTest() {
        GameObject& cameraObject = GameObject::Create("Camera");
        cameraObject.transform().SetPosition({0.0f, 1.0f, -10.0f});
        camera = &cameraObject.AddComponent<Camera>();
    }

    // A system that neither emits nor moves its particles, so what is drawn is what the test set.
    ParticleSystem& AddStillSystem(SimulationSpace space, Transform* parent = nullptr) {
        ParticleSettings settings;
        settings.playOnAwake = false;
        settings.rateOverTime = 0.0f;
        settings.simulationSpace = space;
        // Leaves room for the largest set used here, 20 particles.
        settings.maxParticles = 64;
        return GameObject::Create("Effect", parent).AddComponent<ParticleSystem>(settings);
    }

    // Spread over the middle of the view at interleaved depths; the red channel tells them apart.
    static std::vector<Particle> Spread(int count, float firstRed, float lifetime = 10.0f) {
        std::vector<Particle> particles(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            Particle& particle = particles[static_cast<size_t>(i)];
            // The depth does not rise with the index: i = 0, 1, 2, 3 gives 0, 1.05, 0.45 and 1.5.
            // Drawing in index order would therefore not be drawing in depth order.
            particle.position = {0.25f * static_cast<float>(i % 5 - 2), 0.5f + 0.05f * static_cast<float>(i),
                                 static_cast<float>((i * 7) % 11) * 0.15f};
            particle.size = 0.1f + 0.05f * static_cast<float>(i);
            // Red rises by 0.01 per particle, so 20 of them starting at 0.0 end at 0.19 and stay
            // clear of a second set starting at 0.5.
            particle.color = {firstRed + 0.01f * static_cast<float>(i), 0.5f, 0.25f, 0.75f};
            particle.rotation = i % 2 == 0 ? 0.0f : 90.0f;
            particle.remainingLifetime = particle.startLifetime = lifetime;
        }
        return particles;
    }

    // The cast is unchecked and relies on the renderer having a NullBackend behind it.
    NullBackend& backend() { return static_cast<NullBackend&>(renderer.backend()); }

    // The instances drawn with the particle sprite in the last frame.
    std::vector<InstanceData> Billboards() {
        std::vector<InstanceData> found;
        for (const DrawBatch& batch : backend().lastBatches()) {
            // Batches are told apart by the address of their texture, so anything drawn with
            // another texture is left out.
            if (batch.texture != &drawing.sprite()) continue;
            // A batch is a window into one instance array shared by the whole frame, hence the
            // offset by firstInstance.
            for (uint32_t i = 0; i < batch.instanceCount; ++i)
                found.push_back(backend().lastInstances()[batch.firstInstance + i]);
        }
        return found;
    }

    ParticleSystems particles{engine};
    RenderSystem renderer{engine};
    // Built from the two members above, so it must stay below them: members are constructed in
    // this order and destroyed in reverse.
    ParticleRenderSource drawing{particles, renderer};
    Camera* camera = nullptr;
};

// What a particle should look like on screen: where, how big, which colour, which way its quad is turned.
struct Expected {
    glm::vec3 position;
    float size;
    glm::vec4 color;
    glm::vec3 across;  // the quad's x and y axes
    glm::vec3 up;
};

// Finds the instance by its red value, then checks the rest against its model matrix. The steps of
// 0.01 between particles are a hundred times the tolerance, so a neighbour cannot match by
// mistake.
void ExpectDrawn(const std::vector<InstanceData>& drawn, const Expected& expected) {
    const InstanceData* match = nullptr;
    for (const InstanceData& instance : drawn) {
        if (std::abs(instance.color.r - expected.color.r) < kTolerance) match = &instance;
    }
    // Leaves this function when nothing matched, before the pointer is used; the calling test goes
    // on to its next particle.
    ASSERT_NE(match, nullptr) << "no billboard with red " << expected.color.r;
    // Column 3 of the matrix holds the position. Columns 0 and 1 are the quad's axes, and their
    // lengths are its width and height.
    const glm::vec3 position(match->model[3]);
    EXPECT_LT(glm::length(position - expected.position), kTolerance);
    EXPECT_NEAR(glm::length(glm::vec3(match->model[0])), expected.size, kTolerance);
    EXPECT_NEAR(glm::length(glm::vec3(match->model[1])), expected.size, kTolerance);
    EXPECT_EQ(match->color, expected.color);
    // The dot product of two unit vectors is 1 only when they point the same way, so a mirrored
    // axis gives -1 and fails.
    EXPECT_NEAR(glm::dot(glm::normalize(glm::vec3(match->model[0])), expected.across), 1.0f, kTolerance);
    EXPECT_NEAR(glm::dot(glm::normalize(glm::vec3(match->model[1])), expected.up), 1.0f, kTolerance);
}

TEST_F(ParticleDrawingTest, EveryLiveParticleIsOneBillboardWhereItIsAndAllShareOneDrawCall) {
    ParticleSystem& world = AddStillSystem(SimulationSpace::World);
    const std::vector<Particle> worldParticles = Spread(20, 0.0f);
    world.SetParticles(worldParticles, worldParticles.size());

    // Locally simulated particles follow a moved, turned and scaled parent.
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({0.5f, 0.5f, 2.0f});
    parent.transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    // The scale is uniform, so one factor of 2 covers both sides of the billboards checked below.
    parent.transform().SetLocalScale(glm::vec3(2.0f));
    ParticleSystem& local = AddStillSystem(SimulationSpace::Local, &parent.transform());
    local.transform().SetLocalPosition({0.0f, 0.0f, 1.0f});
    const std::vector<Particle> localParticles = Spread(20, 0.5f);
    local.SetParticles(localParticles, localParticles.size());

    Step();

    const std::vector<InstanceData> drawn = Billboards();
    ASSERT_EQ(drawn.size(), 40u);
    // An assertion that stops the test, because the first batch is read straight after it and
    // stands for the whole picture.
    ASSERT_EQ(renderer.stats().drawCalls, 1u) << "one sprite and one blend: the two systems batch together";
    const DrawBatch& batch = backend().lastBatches()[0];
    EXPECT_EQ(batch.pass, RenderPass::Transparent);
    EXPECT_EQ(batch.blend, BlendMode::Alpha);
    EXPECT_TRUE(batch.unlit);

    // Turned a quarter anticlockwise, the quad's x points up the picture and its y to the left.
    auto expect = [&](const Particle& particle, glm::vec3 position, float size) {
        const bool turned = particle.rotation != 0.0f;
        ExpectDrawn(drawn, {position, size, particle.color, turned ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0),
                            turned ? glm::vec3(-1, 0, 0) : glm::vec3(0, 1, 0)});
    };
    for (const Particle& particle : worldParticles) {
        SCOPED_TRACE("world particle with red " + std::to_string(particle.color.r));
        expect(particle, particle.position, particle.size);
    }
    const glm::mat4 toWorld = local.transform().localToWorldMatrix();
    for (const Particle& particle : localParticles) {
        SCOPED_TRACE("local particle with red " + std::to_string(particle.color.r));
        // The position goes through the system's full matrix, while the size is only multiplied by
        // the parent's scale of 2.
        expect(particle, glm::vec3(toWorld * glm::vec4(particle.position, 1.0f)), particle.size * 2.0f);
    }
}

TEST_F(ParticleDrawingTest, SystemsThatShowNothingAddNoBillboards) {
    struct Case {
        const char* name;
        std::function<void(ParticleSystem&)> apply;
        size_t expected;
    };
    const Case cases[] = {
        {"left alone", [](ParticleSystem&) {}, 3},
        {"stopped, keeping its particles", [](ParticleSystem& s) { s.Stop(ParticleStop::KeepParticles); }, 3},
        {"stopped and cleared", [](ParticleSystem& s) { s.Stop(ParticleStop::Clear); }, 0},
        {"component disabled", [](ParticleSystem& s) { s.SetEnabled(false); }, 0},
        {"object switched off", [](ParticleSystem& s) { s.gameObject().SetActive(false); }, 0},
        {"particles dead within the frame",
         [](ParticleSystem& s) {
             // Half a step of lifetime runs out during the Step that follows, so these replace the
             // live particles and are gone before drawing.
             const std::vector<Particle> brief = Spread(3, 0.0f, kStep * 0.5f);
             s.SetParticles(brief, brief.size());
         },
         0},
        {"on a layer the camera leaves out", [](ParticleSystem& s) { s.gameObject().SetLayer(5); }, 0},
    };
    // Clears bit 5 alone, so the camera sees every layer except the one used by the last case.
    camera->cullingMask = ~(1u << 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem& system = AddStillSystem(SimulationSpace::World);
        const std::vector<Particle> live = Spread(3, 0.0f);
        system.SetParticles(live, live.size());
        // Applied after the particles are set and before the frame runs, so each case starts from
        // three live particles.
        c.apply(system);
        Step();
        EXPECT_EQ(Billboards().size(), c.expected);
        // Removed at once, so the next case counts only the billboards of its own system.
        DestroyImmediate(system.gameObject());
    }
}

}  // namespace
}  // namespace engine::testing
