/*
 * Makes the colours, materials, shapes and textures that the content is drawn with, all computed
 * in code. Materials come by two routes: FlatMaterial hands out cached ones keyed by colour, which
 * AddShape puts on the shapes it places, while RegisterMaterials gives the resource registry one
 * builder per path for the bonus platforms and the two portals. Textures are filled pixel by pixel
 * through SetPixel, and each call for the skies or the track makes new ones.
 */
#include "content/look.h"

#include <algorithm>
#include <cstdint>
#include <glm/common.hpp>
#include <map>
#include <tuple>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"

namespace content {

std::string BonusMaterialPath(int number) {
    return "Materials/Bonus/Bonus " + std::to_string(number);
}

// Two straight blends that meet at yellow when t is 0.5. With a count of 10, index 0 is pure
// green, index 4 (t = 0.44) is 89% of the way to yellow, index 5 is 11% of the way from yellow to
// red, and index 9 is pure red. An index out of range takes the nearer end; a count of 1 or less
// gives green and avoids a division by zero.
glm::vec4 BonusColor(int index, int count) {
    constexpr glm::vec4 kGreen{0.20f, 0.80f, 0.30f, 1.0f};
    constexpr glm::vec4 kYellow{1.00f, 0.85f, 0.15f, 1.0f};
    constexpr glm::vec4 kRed{0.92f, 0.20f, 0.18f, 1.0f};
    const float t = count > 1
                        ? static_cast<float>(std::clamp(index, 0, count - 1)) / static_cast<float>(count - 1)
                        : 0.0f;
    return t < 0.5f ? glm::mix(kGreen, kYellow, t * 2.0f) : glm::mix(kYellow, kRed, (t - 0.5f) * 2.0f);
}

std::shared_ptr<engine::Material> FlatMaterial(const glm::vec4& color) {
    // Keyed by colour so that the many shapes of one colour share a material and batch together.
    static std::map<std::tuple<float, float, float, float>, std::shared_ptr<engine::Material>> cache;
    // A new colour first gets an empty pointer here, filled just below. The cache keeps its
    // materials until the program ends and gives the same object to each caller, so changing a
    // returned material changes every shape of that colour.
    auto& material = cache[{color.r, color.g, color.b, color.a}];
    if (!material) {
        material = std::make_shared<engine::Material>(color, "Flat");
        material->transparent = color.a < 1.0f;
    }
    return material;
}

engine::GameObject& AddShape(engine::Transform& parent, std::string name, engine::MeshPtr mesh,
                             const glm::vec4& color, const glm::vec3& position) {
    engine::GameObject& shape = engine::GameObject::Create(std::move(name), &parent);
    shape.transform().SetLocalPosition(position);
    shape.AddComponent<engine::MeshRenderer>(std::move(mesh), FlatMaterial(color));
    return shape;
}

void RegisterMaterials(engine::Resources& resources) {
    for (int number = 1; number <= kBonusCount; ++number) {
        resources.Register<engine::Material>(BonusMaterialPath(number), [number] {
            // Paths count from 1 but BonusColor from 0, so "Bonus 1" is green and "Bonus 10" red.
            // The number is captured by value, so each builder keeps its own.
            return std::make_unique<engine::Material>(BonusColor(number - 1, kBonusCount),
                                                      "Bonus " + std::to_string(number));
        });
    }
    const auto portal = [](const glm::vec4& color, const char* name) {
        // The builder copies the colour but only the pointer to the name, so the name must outlive
        // it; string literals do.
        return [color, name] {
            auto material = std::make_unique<engine::Material>(color, name);
            material->transparent = true;
            // Lit portals turn grey in the shade of the hero; the glassy tint should stay vivid.
            material->unlit = true;
            return material;
        };
    };
    resources.Register<engine::Material>(kPortalGoodPath, portal(palette::kPortalGood, "Portal Good"));
    resources.Register<engine::Material>(kPortalBadPath, portal(palette::kPortalBad, "Portal Bad"));
}

namespace {

// Pixels are stored row by row, four bytes each: in a texture 32 wide, x = 3, y = 2 starts at byte
// (2 * 32 + 3) * 4 = 268. Clamping keeps the conversion to a byte in range, and adding 0.5 rounds
// to nearest, so 0.5 becomes 128. Callers must keep x and y inside the texture.
void SetPixel(engine::Texture& texture, int x, int y, const glm::vec4& color) {
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(texture.width) + static_cast<size_t>(x)) * 4;
    for (int c = 0; c < 4; ++c) {
        texture.pixels[at + static_cast<size_t>(c)] =
            static_cast<uint8_t>(std::clamp(color[c], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
}

std::shared_ptr<const engine::Texture> Gradient(const char* name, const glm::vec4& bottom,
                                                const glm::vec4& middle, const glm::vec4& top) {
    constexpr int kHeight = 128;
    auto texture = std::make_shared<engine::Texture>(2, kHeight, name);
    for (int y = 0; y < kHeight; ++y) {
        // Rows run bottom to top; the horizon band sits low, as it does behind a runner's track.
        const float t = static_cast<float>(y) / static_cast<float>(kHeight - 1);
        // Both blends give the middle colour at t = 0.35, so there is no visible step between
        // them. With 128 rows the change falls between row 44 (t = 0.346) and row 45 (t = 0.354).
        const glm::vec4 color =
            t < 0.35f ? glm::mix(bottom, middle, t / 0.35f) : glm::mix(middle, top, (t - 0.35f) / 0.65f);
        for (int x = 0; x < texture->width; ++x) SetPixel(*texture, x, y, color);
    }
    return texture;
}

}  // namespace

std::vector<std::shared_ptr<const engine::Texture>> MakeSkyPictures() {
    return {
        Gradient("Sky Day", {0.95f, 0.97f, 1.0f, 1.0f}, {0.62f, 0.82f, 0.98f, 1.0f},
                 {0.30f, 0.58f, 0.92f, 1.0f}),
        Gradient("Sky Dawn", {1.0f, 0.88f, 0.70f, 1.0f}, {0.98f, 0.68f, 0.62f, 1.0f},
                 {0.52f, 0.55f, 0.85f, 1.0f}),
        Gradient("Sky Dusk", {1.0f, 0.78f, 0.52f, 1.0f}, {0.86f, 0.56f, 0.72f, 1.0f},
                 {0.34f, 0.30f, 0.62f, 1.0f}),
        Gradient("Sky Teal", {0.90f, 1.0f, 0.95f, 1.0f}, {0.55f, 0.88f, 0.86f, 1.0f},
                 {0.22f, 0.62f, 0.75f, 1.0f}),
    };
}

std::shared_ptr<const engine::Texture> MakeTrackTexture() {
    constexpr int kWidth = 32;
    constexpr int kHeight = 16;
    auto texture = std::make_shared<engine::Texture>(kWidth, kHeight, "Track");
    texture->repeat = true;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool edge = x < 2 || x >= kWidth - 2;
            // A faint seam every tile gives the eye a sense of speed.
            const bool seam = y == 0;
            glm::vec4 color = edge ? palette::kTrackEdge : palette::kTrack;
            // The seam is one row in 16 and only a quarter of the way to the edge colour. It skips
            // the two edge columns on each side, which stay an unbroken line when the tile
            // repeats.
            if (seam && !edge) color = glm::mix(palette::kTrack, palette::kTrackEdge, 0.25f);
            SetPixel(*texture, x, y, color);
        }
    }
    return texture;
}

}  // namespace content
