/*
 * Mirrors a particle system with a fixed pool of interface coins. Start makes the pool, all
 * hidden; after that, LateUpdate shows as many coins as there are live particles and moves each to
 * its particle's place on the screen. A coin belongs to a position in the particle list, not to a
 * particular particle.
 */
#include "content/particle_coins.h"

#include "content/ui_kit.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace content {

namespace {
constexpr glm::vec4 kRim{0.85f, 0.55f, 0.05f, 1.0f};
constexpr glm::vec4 kFace{1.0f, 0.82f, 0.20f, 1.0f};
}  // namespace

// One coin image per particle the system can hold, made once: a burst allocates nothing.
void ParticleCoins::Start() {
    if (!particle || !layer) return;
    for (int i = 0; i < particle->settings.maxParticles; ++i) {
        engine::GameObject& coin =
            ui::Widget(*layer, "Coin", ui::At({0.5f, 0.5f}, {0, 0}, {coinSize, coinSize}));
        ui::Fill(coin, kRim, engine::Image::Shape::kCircle);
        ui::Fill(ui::Widget(coin.transform(), "Face", ui::Stretch(coinSize * 0.12f)), kFace,
                 engine::Image::Shape::kCircle);
        coin.SetActive(false);
        coins_.emplace_back(&coin);
    }
}

void ParticleCoins::LateUpdate() {
    const engine::Camera* camera = engine::Camera::main();
    const size_t alive = particle && camera != nullptr ? particle->particleCount() : 0;
    // Idle frames end here. When the last particle dies shown_ is still above 0, so one more pass
    // runs and hides the coins. Without a camera alive is 0, so the loop hides them and never
    // reaches the projection.
    if (alive == 0 && shown_ == 0) return;
    const auto live = particle ? particle->particles() : std::span<const engine::Particle>();
    for (size_t i = 0; i < coins_.size(); ++i) {
        engine::GameObject* coin = coins_[i].Get();
        if (coin == nullptr) continue;
        const bool show = i < alive;
        if (coin->activeSelf() != show) coin->SetActive(show);
        if (!show) continue;
        const glm::vec3 screen = camera->WorldToScreenPoint(live[i].position);
        coin->GetComponent<engine::RectTransform>()->MoveToScreenPosition({screen.x, screen.y});
    }
    shown_ = alive;
}

}  // namespace content
