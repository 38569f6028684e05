/*
 * Reads and writes the colours of sprites, materials and mesh renderers, and turns colours into
 * hex text for rich-text tags. The setters return the colour they stored, so a call can be used as
 * a value. For mesh renderers the choice of material matters: SetColor writes to the shared one
 * when there is one, while SetAlpha and DOColor work on the renderer's own. ConvertStringColor
 * builds its tag from ConverterColor's result.
 */
#include "game/lib/color_extend.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/lib/gradient_texture.h"

namespace game {
namespace {

glm::vec4 WithAlpha(glm::vec4 color, float alpha) {
    color.a = alpha;
    return color;
}

unsigned ToByte(float channel) {
    return static_cast<unsigned>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

glm::vec4 ColorExtend::GetColor(const engine::SpriteRenderer& renderer) {
    return renderer.color;
}
glm::vec4 ColorExtend::GetColor(const engine::Material& material) {
    return material.color;
}

glm::vec4 ColorExtend::SetColor(engine::SpriteRenderer& renderer, const glm::vec4& color) {
    return renderer.color = color;
}
glm::vec4 ColorExtend::SetColor(engine::Material& material, const glm::vec4& color) {
    return material.color = color;
}
glm::vec4 ColorExtend::SetColor(engine::MeshRenderer& renderer, const glm::vec4& color) {
    // Without a shared material there is nothing to share: the renderer gets a plain one of its own.
    if (!renderer.sharedMaterial()) return renderer.material().color = color;
    return renderer.sharedMaterial()->color = color;
}

glm::vec4 ColorExtend::SetAlpha(engine::SpriteRenderer& renderer, float alpha) {
    return renderer.color = WithAlpha(renderer.color, alpha);
}
glm::vec4 ColorExtend::SetAlpha(engine::Material& material, float alpha) {
    return material.color = WithAlpha(material.color, alpha);
}
glm::vec4 ColorExtend::SetAlpha(engine::MeshRenderer& renderer, float alpha) {
    return SetAlpha(renderer.material(), alpha);
}

// The start colour is set before the tween begins. The tween's callback holds its own copy of the
// gradient, so the caller's may go away while the tween runs.
glm::vec4 ColorExtend::DOColor(engine::MeshRenderer& renderer, const Gradient& gradient, float duration,
                               float from, float to) {
    engine::Material& material = renderer.material();
    material.color = gradient.Evaluate(from);
    // The material is the renderer's own from here on, so the pointer lives as long as the renderer,
    // which the tween is bound to.
    engine::Tweens::Float(renderer, from, to, duration,
                          [&material, gradient](float at) { material.color = gradient.Evaluate(at); });
    return material.color;
}

// The argument's type picks the scale: SetAlpha(color, 1) comes here and gives 1/255, nearly
// invisible, while SetAlpha(color, 1.0f) is opaque. Values above 255 are not clamped.
glm::vec4 ColorExtend::SetAlpha(glm::vec4 color, int alpha) {
    return WithAlpha(color, alpha < 0 ? 1.0f : static_cast<float>(alpha) / 255.0f);
}
glm::vec4 ColorExtend::SetAlpha(glm::vec4 color, float alpha) {
    return WithAlpha(color, alpha < 0.0f ? 1.0f : alpha);
}

std::string ColorExtend::ConverterColor(glm::vec4 color, int alpha) {
    // The alpha is replaced before the check below, so a NaN in the incoming alpha does no harm
    // and only r, g and b need testing.
    color.a = static_cast<float>(alpha) / 255.0f;
    if (std::isnan(color.r) || std::isnan(color.g) || std::isnan(color.b)) {
        engine::Debug::LogError("RGBConverter: colour ({}, {}, {}) has a channel that is not a number",
                                color.r, color.g, color.b);
        return std::string(kFailureColor);
    }
    // For example, (1, 0.5, 0) with alpha 255 gives "FF8000FF".
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", ToByte(color.r), ToByte(color.g), ToByte(color.b),
                       ToByte(color.a));
}

// "Hi" in pure red becomes "<color=#FF0000FF>Hi</color>". The text goes in unchanged, so tags
// inside it stay active.
std::string ColorExtend::ConvertStringColor(std::string_view str, const glm::vec4& color) {
    const std::string hex = ConverterColor(color, 255);
    // The failure value already starts with "#"; a second one would break the tag.
    const std::string_view mark = hex.starts_with('#') ? "" : "#";
    return fmt::format("<color={}{}>{}</color>", mark, hex, str);
}

}  // namespace game
