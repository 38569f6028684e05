/*
 * Builds levels 1 to 20 one at a time and checks the geometry of what stands on the track in the
 * opening frames. Each test loads its level through the played-game fixture and then measures the
 * live scene. Colliders are reduced to world boxes and compared with the hero's capsule as a
 * signed distance. Labels and glass are reduced to left and right edges on the world x axis, so
 * overlap becomes a comparison of two intervals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "common/param_names.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_label_3d.h"
#include "game/run/item_controller.h"
#include "game/run/player_controller.h"
#include "played_game_fixture.h"

namespace content {
namespace {

struct Box {
    glm::vec3 min;
    glm::vec3 max;
};

// The world box holding a box of half size `half` about `center` in `object`'s space.
Box WorldBox(const engine::GameObject& object, const glm::vec3& center, const glm::vec3& half) {
    const glm::mat4& toWorld = object.transform().localToWorldMatrix();
    // Starts inside out, so the first corner replaces both ends.
    Box box{glm::vec3(1e9f), glm::vec3(-1e9f)};
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of `corner` pick the sides: 5 is binary 101 and gives (+1, -1, +1).
        const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                             (corner & 4) ? 1.0f : -1.0f);
        const glm::vec3 at(toWorld * glm::vec4(center + sign * half, 1.0f));
        box.min = glm::min(box.min, at);
        box.max = glm::max(box.max, at);
    }
    return box;
}

// Searches both scenes, because objects kept across scene loads sit under the persistent scene's
// roots and not the active one's.
std::vector<engine::Collider*> AllColliders(engine::Engine& engine) {
    std::vector<engine::Collider*> all;
    for (const engine::Scene* scene : {&engine.activeScene(), &engine.persistentScene()}) {
        for (size_t i = 0; i < scene->rootCount(); ++i) {
            for (auto* collider : scene->GetRoot(i).GetComponentsInChildren<engine::Collider>())
                all.push_back(collider);
        }
    }
    return all;
}

// Encloses the shape in a box, so a sphere counts as its cube and a clearance measured from it can
// come out smaller than the real one. A collider of another type keeps a zero half size and is
// treated as the single point at its center.
Box ColliderBox(const engine::Collider& collider) {
    glm::vec3 half(0.0f);
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
        half = box->size() * 0.5f;
    } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider)) {
        half = glm::vec3(sphere->radius());
    } else if (const auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&collider)) {
        half = {capsule->radius(), capsule->height() * 0.5f, capsule->radius()};
    }
    return WorldBox(collider.gameObject(), collider.center(), half);
}

// How far the hero's capsule (upright, unscaled) stays from a box; 0 or less is inside it.
float Clearance(const engine::CapsuleCollider& hero, const Box& box) {
    const glm::vec3 center(hero.gameObject().transform().localToWorldMatrix() *
                           glm::vec4(hero.center(), 1.0f));
    // The capsule is a segment swollen by its radius: a height of 2 and a radius of 0.5 leave a
    // segment reaching 0.5 up and down from the center.
    const float halfSegment = hero.height() * 0.5f - hero.radius();
    const float dx = std::max({box.min.x - center.x, center.x - box.max.x, 0.0f});
    const float dz = std::max({box.min.z - center.z, center.z - box.max.z, 0.0f});
    const float dy =
        std::max({box.min.y - (center.y + halfSegment), (center.y - halfSegment) - box.max.y, 0.0f});
    // With radius 0.5 and a box face 1 away along x only, this gives 0.5; a box the segment itself
    // touches gives -0.5.
    return glm::length(glm::vec3(dx, dy, dz)) - hero.radius();
}

struct Span {
    float left;
    float right;
};

// Where a label is drawn across the track, in world units, at the size its maximum width leaves it.
Span DrawnSpan(engine::TextLabel3D& label) {
    const engine::Bounds local = label.localBounds();
    const engine::Transform& at = label.transform();
    // Only the x scale is applied, so the span holds for labels that lie along the world x axis.
    // Extents of 2 at scale 0.5 and x 3, with the text centered, span 2 to 4.
    const float half = local.extents.x * at.lossyScale().x;
    const float middle = at.position().x + local.center.x * at.lossyScale().x;
    return {middle - half, middle + half};
}

Span MeshSpan(const engine::MeshRenderer& mesh) {
    const engine::Bounds world = mesh.worldBounds();
    return {world.center.x - world.extents.x, world.center.x + world.extents.x};
}

class LevelStartTest : public testing::PlayedGameTest, public ::testing::WithParamInterface<int> {};

// Enemies, gates, the companion item, walls, anything with a collider: none starts inside the hero's
// capsule (the ground only meets its feet).
TEST_P(LevelStartTest, NothingStandsInsideTheHero) {
    PlayLevel(GetParam());
    ASSERT_TRUE(game::PlayerController::Instance);
    engine::GameObject& hero = game::PlayerController::Instance->gameObject();
    const auto* capsule = hero.GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    for (engine::Collider* collider : AllColliders(runtime.engine)) {
        const engine::Transform* owner = &collider->transform();
        while (owner != nullptr && owner != &hero.transform()) owner = owner->parent();
        // Reaching null means the climb passed the root without meeting the hero; otherwise the
        // collider is the hero's own and would overlap itself.
        if (owner != nullptr) continue;
        // Ground level with the feet gives a clearance of 0, which rounding may push slightly
        // below, hence the small negative limit.
        EXPECT_GT(Clearance(*capsule, ColliderBox(*collider)), -1e-4f) << collider->gameObject().name();
    }
}

struct GateLabels {
    float z;
    Span glass;
    std::vector<Span> labels;
};

// Every gate's value and unit labels ("+1000", "x6", "Months") are drawn inside the gate's glass, so
// the labels of two gates side by side never meet; the companion item's label keeps clear of them too.
TEST_P(LevelStartTest, GateLabelsFitTheirGlass) {
    PlayLevel(GetParam());
    std::vector<GateLabels> gates;
    for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag("Item")) {
        if (object->GetComponent<game::ItemController>() == nullptr) continue;
        // The lookup depends on the gate's child order: child 0 carries the glass mesh, and its
        // own first two children carry the labels.
        engine::Transform& portal = *object->transform().GetChild(0);
        GateLabels gate{object->transform().position().z,
                        MeshSpan(*portal.gameObject().GetComponent<engine::MeshRenderer>()),
                        {}};
        for (size_t i = 0; i < 2; ++i) {
            auto& label = *portal.GetChild(i)->gameObject().GetComponent<engine::TextLabel3D>();
            ASSERT_FALSE(label.text().empty()) << object->name();
            const Span drawn = DrawnSpan(label);
            EXPECT_GE(drawn.left, gate.glass.left) << object->name() << " '" << label.text() << "'";
            EXPECT_LE(drawn.right, gate.glass.right) << object->name() << " '" << label.text() << "'";
            gate.labels.push_back(drawn);
        }
        gates.push_back(gate);
    }
    // Without a gate the label checks above would have passed without checking anything.
    ASSERT_FALSE(gates.empty());
    for (engine::GameObject* item : engine::GameObject::FindGameObjectsWithTag("ItemX3")) {
        auto* label = item->GetComponentInChildren<engine::TextLabel3D>();
        ASSERT_NE(label, nullptr);
        // Its panel is the glow about the orb, the widest thing it draws.
        Span glow{0.0f, 0.0f};
        for (auto* part : item->GetComponentsInChildren<engine::MeshRenderer>()) {
            const Span drawn = MeshSpan(*part);
            if (drawn.right - drawn.left > glow.right - glow.left) glow = drawn;
        }
        const Span drawn = DrawnSpan(*label);
        EXPECT_GE(drawn.left, glow.left) << item->name();
        EXPECT_LE(drawn.right, glow.right) << item->name();
        // Joins the gates' list so that the pair check below covers the companion item as well.
        gates.push_back({item->transform().position().z, glow, {drawn}});
    }
    for (size_t a = 0; a < gates.size(); ++a) {
        for (size_t b = a + 1; b < gates.size(); ++b) {
            // Entries more than 0.5 apart along z aren't side by side and may share the same x
            // range. For the rest, edges that just touch pass: -2 to 0 beside 0 to 2 is accepted.
            if (std::abs(gates[a].z - gates[b].z) > 0.5f) continue;
            for (const Span& one : gates[a].labels) {
                for (const Span& other : gates[b].labels)
                    EXPECT_TRUE(one.right <= other.left || other.right <= one.left) << "at z " << gates[a].z;
            }
        }
    }
}

// The upper end of Range is excluded, so this runs levels 1 to 20, which PlayLevel stores as
// currentLevel 0 to 19.
INSTANTIATE_TEST_SUITE_P(Levels, LevelStartTest, ::testing::Range(1, 21),
                         engine::testing::NumberedName("Level"));

}  // namespace
}  // namespace content
