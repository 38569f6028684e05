/*
 * Casts the same 1000 rays through the engine's Physics::Raycast and straight through the Bullet
 * world, so that the two times can be compared. A third benchmark moves a trigger capsule along
 * trigger boxes and counts allocations per frame. Each benchmark builds its own Track before its
 * timed loop, so setting up the scene is not measured.
 */
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using namespace engine;

constexpr int kBoxes = 100;
constexpr int kRays = 1000;
constexpr float kRayLength = 5.0f;

// A stretch of track: 100 unit boxes two units apart in three lanes, and rays cast forward from
// scattered points along it, as characters do to find enemies ahead.
struct Track {
    explicit Track(bool triggers = false) {
        for (int i = 0; i < kBoxes; ++i) {
            GameObject& box = GameObject::Create("Obstacle");
            // The lanes lie at x -1.5, 0 and 1.5: box 4 has 4 % 3 - 1 = 0, so it stands at x 0, z
            // 8.
            box.transform().SetPosition(
                {static_cast<float>(i % 3 - 1) * 1.5f, 0.5f, 2.0f * static_cast<float>(i)});
            box.AddComponent<BoxCollider>(glm::vec3(1.0f)).SetIsTrigger(triggers);
        }
        // The fixed seed gives both ray benchmarks the same origins, so their hit counts can be
        // compared too.
        uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            // 24 bits fit a float exactly, so the result stays below 1; converting all 32 bits
            // could round up to 1.
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < kRays; ++i)
            origins.push_back({next() * 4.0f - 2.0f, next(), next() * 2.0f * kBoxes});
        engine.RunFrames(2);
    }

    // Declared before physics, which takes a reference to it, so it is built first and destroyed
    // last.
    Engine engine;
    PhysicsWorld physics{engine};
    std::vector<glm::vec3> origins;
};

void BM_Raycast1000(benchmark::State& state) {
    Track track;
    int64_t hits = 0;
    for (auto _ : state) {
        for (const glm::vec3& origin : track.origins) {
            RaycastHit hit;
            hits += Physics::Raycast(origin, {0, 0, 1}, hit, kRayLength) ? 1 : 0;
        }
    }
    state.counters["hits_per_batch"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);

void BM_BulletRayTest1000(benchmark::State& state) {
    Track track;
    btCollisionWorld& world = track.physics.backend().bulletWorld();
    int64_t hits = 0;
    for (auto _ : state) {
        for (const glm::vec3& origin : track.origins) {
            const btVector3 from(origin.x, origin.y, origin.z);
            // Bullet takes two end points where Raycast takes a direction and a length.
            const btVector3 to = from + btVector3(0, 0, kRayLength);
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            world.rayTest(from, to, result);
            hits += result.hasHit() ? 1 : 0;
        }
    }
    state.counters["hits_per_batch"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BulletRayTest1000)->Unit(benchmark::kMicrosecond);

// A runner with a kinematic trigger capsule sweeping a track of trigger boxes, one frame per iteration:
// steady frames must not allocate.
void BM_PhysicsRunnerFrame(benchmark::State& state) {
    Track track(true);
    GameObject& hero = GameObject::Create("Hero");
    hero.AddComponent<Rigidbody>().SetIsKinematic(true);
    hero.AddComponent<CapsuleCollider>(0.5f, 2.0f).SetIsTrigger(true);
    float z = 0.0f;
    const auto frame = [&] {
        z = z > 2.0f * kBoxes ? 0.0f : z + 0.2f;
        hero.transform().SetPosition({0, 1, z});
        track.engine.Frame(1.0f / 60.0f);
    };
    // 2 * 100 * 5 = 1000 steps of 0.2 cover the track's 200 units.
    for (int i = 0; i < 2 * kBoxes * 5; ++i) frame();  // a full lap, so every buffer has grown
    bench::RunFramesCountingAllocations(state, frame);
}
BENCHMARK(BM_PhysicsRunnerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
