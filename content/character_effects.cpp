#include "content/character_effects.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/fx/particle_system.h"
#include "game/combat/character_controller.h"

namespace content {
namespace {

// When and how many particles an effect emits.
struct Emission {
    float duration;     // seconds of one cycle
    int burst = 0;      // at the start of each cycle
    float rate = 0.0f;  // per second through the cycle
    // Loops, playing whenever its object is switched on; such an effect is built switched off.
    bool whileOn = false;
};

struct ParticleLook {
    float lifetime;  // seconds
    float speed;     // units per second, along the emitter's aim
    float size;
    float gravity;  // times the standard gravity; below 0 the particles rise faster and faster
    glm::vec4 color;
};

// One effect: where it sits (in its parent's space; on the body that is feet at the origin, facing +z), its
// emitter, and how it emits.
struct Placement {
    glm::vec3 position;
    glm::vec3 aim;  // which way the particles fly
};

struct EffectLook {
    const char* name;
    Placement at;
    engine::ParticleShape shape;
    Emission emission;
    ParticleLook particle;
};

constexpr auto kCone = engine::EmitterShape::Cone;
constexpr auto kSphere = engine::EmitterShape::Sphere;

// A narrow jet from the right shoulder sweeping left across the chest: gravity bends it into the arc of a
// blow. Wider than the head, so that the camera behind the hero sees it.
constexpr EffectLook kSlash{"FX Slash",
                            {{0.7f, 1.3f, 0.85f}, {-0.85f, 0.4f, 0.1f}},
                            {kCone, 0.03f, 5.0f},
                            {.duration = 0.15f, .burst = 3, .rate = 300.0f},
                            {0.26f, 7.0f, 0.12f, 3.0f, {0.75f, 0.97f, 1.0f, 0.9f}}};

// Where the opponent's body stands in the fight; a burst at every cycle, close to the pace of the blows, for
// as long as the fight leaves it on.
constexpr EffectLook kHitted{"FX Hitted",
                             {{0.0f, 0.95f, 1.0f}, {0.0f, 0.0f, 1.0f}},
                             {kSphere, 0.1f, 0.0f},
                             {.duration = 0.65f, .burst = 9, .whileOn = true},
                             {0.35f, 3.0f, 0.15f, 1.5f, {1.0f, 0.6f, 0.15f, 1.0f}}};

// At the tip of the spear the right hand holds out.
constexpr EffectLook kSpearHit{"FX Spear Hit",
                               {{0.38f, 0.85f, 1.45f}, {0.0f, 0.3f, 1.0f}},
                               {kCone, 0.05f, 45.0f},
                               {.duration = 0.1f, .burst = 14},
                               {0.3f, 4.0f, 0.14f, 1.2f, {1.0f, 0.95f, 0.55f, 1.0f}}};

// At the muzzle itself; gone long before the next shot, 0.2 s later at the quickest.
constexpr EffectLook kShoot{"FX Shoot",
                            {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
                            {kCone, 0.02f, 20.0f},
                            {.duration = 0.05f, .burst = 6},
                            {0.08f, 3.0f, 0.4f, 0.0f, {1.0f, 0.82f, 0.3f, 1.0f}}};

// Sparkles rising from a ring about the feet, quickening as they go.
constexpr EffectLook kTransformUp{"FX Transform Up",
                                  {{0.0f, 0.05f, 0.0f}, {0.0f, 1.0f, 0.0f}},
                                  {kCone, 0.55f, 4.0f},
                                  {.duration = 0.4f, .burst = 16, .rate = 60.0f},
                                  {0.8f, 2.5f, 0.22f, -0.2f, {0.8f, 1.0f, 0.15f, 1.0f}}};

// A dull puff about the head and shoulders that sinks to the ground.
constexpr EffectLook kTransformDown{"FX Transform Down",
                                    {{0.0f, 1.6f, 0.0f}, {0.0f, -1.0f, 0.0f}},
                                    {kSphere, 0.45f, 0.0f},
                                    {.duration = 0.2f, .burst = 20},
                                    {0.8f, 0.7f, 0.32f, 0.3f, {0.62f, 0.38f, 0.4f, 0.9f}}};

int Capacity(const EffectLook& look) {
    const Emission& emission = look.emission;
    const int perCycle = emission.burst + static_cast<int>(std::ceil(emission.rate * emission.duration));
    // A looping effect keeps the cycles of one lifetime alive at once; a one-shot may be played again before
    // the last particles of the previous play are gone.
    const int cycles =
        emission.whileOn ? static_cast<int>(std::ceil(look.particle.lifetime / emission.duration)) + 1 : 2;
    return perCycle * cycles;
}

engine::ParticleSettings Settings(const EffectLook& look) {
    engine::ParticleSettings settings;
    settings.duration = look.emission.duration;
    settings.loop = look.emission.whileOn;
    settings.playOnAwake = look.emission.whileOn;
    settings.startLifetime = look.particle.lifetime;
    settings.startSpeed = look.particle.speed;
    settings.startSize = look.particle.size;
    settings.startColor = look.particle.color;
    settings.gravityModifier = look.particle.gravity;
    // The effects go along with the running hero rather than trail behind it.
    settings.simulationSpace = engine::SimulationSpace::Local;
    settings.shape = look.shape;
    settings.rateOverTime = look.emission.rate;
    if (look.emission.burst > 0) settings.bursts = {{0.0f, look.emission.burst}};
    settings.maxParticles = Capacity(look);
    return settings;
}

// Turns the emitter so that its +z, the way the particles fly, points along `aim`.
void Aim(engine::Transform& emitter, const glm::vec3& aim) {
    const glm::vec3 along = glm::normalize(aim);
    emitter.SetLocalEulerAngles(
        {-glm::degrees(std::asin(along.y)), glm::degrees(std::atan2(along.x, along.z)), 0.0f});
}

// Fills `field` unless the scene already set it.
void AddEffect(engine::Ref<engine::ParticleSystem>& field, engine::Transform& parent,
               const EffectLook& look) {
    if (field) return;
    engine::GameObject& object = engine::GameObject::Create(look.name, &parent);
    // Off before the system is added, so that one playing whenever switched on does not start now.
    object.SetActive(!look.emission.whileOn);
    object.transform().SetLocalPosition(look.at.position);
    Aim(object.transform(), look.at.aim);
    field = object.AddComponent<engine::ParticleSystem>(Settings(look));
}

}  // namespace

void AddCharacterEffects(game::CharacterController& controller) {
    engine::Transform& body = controller.transform();
    AddEffect(controller.fx_transform_up_char, body, kTransformUp);
    AddEffect(controller.fx_transform_down_char, body, kTransformDown);
    AddEffect(controller.fx_slash, body, kSlash);
    AddEffect(controller.fx_hitted, body, kHitted);
    AddEffect(controller.fx_spear_hit, body, kSpearHit);
    if (!controller.fx_shoot && !controller.tfBullet) {
        engine::Debug::LogError(
            "AddCharacterEffects on '{}': tfBullet is not set, so the muzzle flash sits at the character's "
            "feet",
            controller.gameObject().name());
    }
    AddEffect(controller.fx_shoot, controller.tfBullet ? *controller.tfBullet : body, kShoot);
}

}  // namespace content
