#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class Font;

enum class LabelAlignment : uint8_t { Left, Center, Right };

// Text in the world: each line aligned about the object's origin, the block centred on it vertically,
// reading left to right in the object's xy plane for a camera looking along +z. With faceCamera the
// text turns to face each camera that draws it.
class TextLabel3D final : public Renderer {
public:
    static constexpr int kDefaultPixelSize = 48;

    TextLabel3D() = default;
    explicit TextLabel3D(std::string text, float size = 1.0f) : text_(std::move(text)), size_(size) {}
    // Same settings; the copy builds its own glyph mesh.
    TextLabel3D(const TextLabel3D& other);

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    // World height of one line.
    float size() const { return size_; }
    void SetSize(float lineHeight) { size_ = lineHeight; }
    // The widest the label may be, in its object's space: a longer text is drawn smaller to fit, so a
    // label never runs out of its panel into its neighbour's. 0: no limit.
    float maxWidth() const { return maxWidth_; }
    void SetMaxWidth(float width) { maxWidth_ = width; }
    const glm::vec4& color() const { return color_; }
    void SetColor(const glm::vec4& color) { color_ = color; }
    LabelAlignment alignment() const { return alignment_; }
    void SetAlignment(LabelAlignment alignment);
    bool faceCamera() const { return faceCamera_; }
    void SetFaceCamera(bool face) { faceCamera_ = face; }
    // The default font at kDefaultPixelSize unless another was set.
    const std::shared_ptr<Font>& font();
    void SetFont(std::shared_ptr<Font> font);

    // Of the glyphs, in the object's space (size applied).
    Bounds localBounds();

    void Collect(RenderQueue& queue) override;

protected:
    const char* typeName() const override { return "TextLabel3D"; }

private:
    void BuildIfNeeded();
    void Build();
    float scale();

    std::string text_;
    float size_ = 1.0f;
    float maxWidth_ = 0.0f;
    glm::vec4 color_{1.0f};
    LabelAlignment alignment_ = LabelAlignment::Center;
    bool faceCamera_ = false;
    std::shared_ptr<Font> font_;
    std::shared_ptr<Mesh> mesh_;
    bool dirty_ = true;
    int builtAtlasHeight_ = 0;  // glyph coordinates change whenever the atlas grows
};

}  // namespace engine
