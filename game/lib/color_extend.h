#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <string_view>

namespace engine {
class Material;
class MeshRenderer;
class SpriteRenderer;
}  // namespace engine

namespace game {

struct Gradient;

// Colour shorthands for renderers and materials, and the colour tags of rich text. Colours are RGBA 0..1.
class ColorExtend {
public:
    // What ConverterColor gives when the colour cannot be written: a dark red that stands out in a text.
    static constexpr std::string_view kFailureColor = "#BE0A00";

    static glm::vec4 GetColor(const engine::SpriteRenderer& renderer);
    static glm::vec4 GetColor(const engine::Material& material);
    static glm::vec4 SetColor(engine::SpriteRenderer& renderer, const glm::vec4& color);
    static glm::vec4 SetColor(engine::Material& material, const glm::vec4& color);
    // Changes the shared material: every renderer drawing with it changes colour.
    static glm::vec4 SetColor(engine::MeshRenderer& renderer, const glm::vec4& color);

    // Keep r, g, b and return the new colour.
    static glm::vec4 SetAlpha(engine::SpriteRenderer& renderer, float alpha);
    static glm::vec4 SetAlpha(engine::Material& material, float alpha);
    // Gives the renderer its own material first, so other renderers keep their alpha.
    static glm::vec4 SetAlpha(engine::MeshRenderer& renderer, float alpha);

    // Runs the renderer's own material colour along the gradient from `from` to `to`; returns the colour
    // at `from`, which is set at once.
    static glm::vec4 DOColor(engine::MeshRenderer& renderer, const Gradient& gradient, float duration,
                             float from, float to);

    // A negative alpha means opaque; the int form counts 0..255.
    static glm::vec4 SetAlpha(glm::vec4 color, int alpha);
    static glm::vec4 SetAlpha(glm::vec4 color, float alpha);

    // RRGGBBAA in upper-case hex without "#", with the alpha (0..255) replaced; kFailureColor, logged,
    // for a colour with a channel that is not a number.
    static std::string ConverterColor(glm::vec4 color, int alpha);
    // The text inside an opaque rich-text colour tag.
    static std::string ConvertStringColor(std::string_view str, const glm::vec4& color);
};

}  // namespace game
