#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

// A coloured rectangle, a sprite, or a generated shape (a rounded rectangle or a circle), drawn whole
// or partly filled: a progress bar, a radial timer, a gauge.
class Image final : public Graphic {
public:
    enum class Shape { kPlain, kRoundedRect, kCircle };
    enum class Type { kSimple, kFilled };
    enum class FillMethod { kHorizontal, kVertical, kRadial360 };
    // Where filling starts. Horizontal fills start at the left unless kRight, vertical ones at the
    // bottom unless kTop; radial ones sweep from the named side of the centre.
    enum class FillOrigin { kBottom, kRight, kTop, kLeft };

    const Sprite& sprite() const { return sprite_; }
    // A sprite is drawn as it is; the shape applies to sprite-less images.
    void SetSprite(Sprite sprite);
    Shape shape() const { return shape_; }
    void SetShape(Shape shape);
    float cornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius);  // canvas units, at most half the shorter side

    Type type() const { return type_; }
    void SetType(Type type);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method);
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin origin);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise);
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // 0..1

protected:
    void BuildMesh(const LayoutFrame& frame, UiMesh& mesh) override;
    const Texture* texture() const override;

private:
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        MarkChanged();
    }

    Sprite sprite_;
    Shape shape_ = Shape::kPlain;
    float cornerRadius_ = 0.0f;
    Type type_ = Type::kSimple;
    FillMethod fillMethod_ = FillMethod::kHorizontal;
    FillOrigin fillOrigin_ = FillOrigin::kBottom;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
};

}  // namespace engine
