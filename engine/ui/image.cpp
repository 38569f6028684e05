/*
 * Builds the mesh of an image: a sprite, a plain or disc-textured quad, or a rounded rectangle in
 * up to nine quads. BuildMesh first lays out the quads, and if the image is partly filled it cuts
 * each one with half-planes describing the part to keep. Setters only store values and mark the
 * widget changed where needed; the geometry is worked out when Graphic::Prepare next asks for it.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/ui/shape_textures.h"

namespace engine {

namespace {

struct Quad {
    glm::vec2 min, max, uvMin, uvMax;
};

// A convex polygon cut down from one quad by a few half-planes.
struct Polygon {
    // A quad has 4 corners and each cut of a convex polygon adds at most one, so the two cuts made
    // here give at most 6.
    std::array<Vertex2D, 12> corners;
    uint32_t count = 0;

    void Add(const Vertex2D& corner) {
        if (count < corners.size()) corners[count++] = corner;
    }
};

// Corners go round the edge in order, because Clip treats neighbours in the array as joined by an
// edge.
Polygon FromQuad(const Quad& quad, const glm::vec4& color) {
    Polygon polygon;
    polygon.Add({quad.min, quad.uvMin, color});
    polygon.Add({{quad.max.x, quad.min.y}, {quad.uvMax.x, quad.uvMin.y}, color});
    polygon.Add({quad.max, quad.uvMax, color});
    polygon.Add({{quad.min.x, quad.max.y}, {quad.uvMin.x, quad.uvMax.y}, color});
    return polygon;
}

// Keeps the part where dot(normal, position) >= offset; positions and uvs vary linearly across a quad,
// so cutting both at the same fraction keeps the picture in place.
void Clip(Polygon& polygon, glm::vec2 normal, float offset) {
    Polygon kept;
    for (uint32_t i = 0; i < polygon.count; ++i) {
        const Vertex2D& a = polygon.corners[i];
        const Vertex2D& b = polygon.corners[(i + 1) % polygon.count];
        const float da = glm::dot(normal, a.position) - offset;
        const float db = glm::dot(normal, b.position) - offset;
        if (da >= 0.0f) kept.Add(a);
        if ((da >= 0.0f) != (db >= 0.0f)) {
            // The distances have different signs here, so the divisor is never zero. With da 3 and
            // db -1, t is 0.75, three quarters of the way from a to b.
            const float t = da / (da - db);
            // Taking a's colour is enough, as FromQuad gives all corners the same one.
            kept.Add({glm::mix(a.position, b.position, t), glm::mix(a.uv, b.uv, t), a.color});
        }
    }
    polygon = kept;
}

struct HalfPlane {
    glm::vec2 normal;
    float offset;
};

// Unit direction from the centre to the side where a radial fill begins, with y pointing up.
glm::vec2 RadialStart(Image::FillOrigin origin) {
    switch (origin) {
        case Image::FillOrigin::kBottom:
            return {0.0f, -1.0f};
        case Image::FillOrigin::kRight:
            return {1.0f, 0.0f};
        case Image::FillOrigin::kTop:
            return {0.0f, 1.0f};
        case Image::FillOrigin::kLeft:
            return {-1.0f, 0.0f};
    }
    return {0.0f, -1.0f};
}

}  // namespace

void Image::SetSprite(Sprite sprite) {
    if (sprite.texture == sprite_.texture && sprite.uv == sprite_.uv) return;
    sprite_ = std::move(sprite);
    MarkChanged();
}

void Image::SetShape(Shape shape) {
    Set(shape_, shape);
}
void Image::SetCornerRadius(float radius) {
    // Only negatives are stopped here; BuildMesh limits the radius to the rectangle, so the set
    // value survives a resize.
    Set(cornerRadius_, std::max(radius, 0.0f));
}
void Image::SetType(Type type) {
    Set(type_, type);
}
void Image::SetFillMethod(FillMethod method) {
    Set(fillMethod_, method);
}
void Image::SetFillOrigin(FillOrigin origin) {
    Set(fillOrigin_, origin);
}
void Image::SetFillClockwise(bool clockwise) {
    Set(fillClockwise_, clockwise);
}
void Image::SetFillAmount(float amount) {
    Set(fillAmount_, std::clamp(amount, 0.0f, 1.0f));
}

// A sprite takes precedence over the shape, here and in BuildMesh, so texture and uvs always
// belong together.
const Texture* Image::texture() const {
    if (sprite_.texture) return sprite_.texture.get();
    return shape_ == Shape::kPlain ? nullptr : &CircleTexture();
}

void Image::BuildMesh(const LayoutFrame& frame, UiMesh& mesh) {
    const Rect& r = frame.rect;
    if (r.width() <= 0.0f || r.height() <= 0.0f) return;
    // A full fill needs no cutting and takes the plain path below.
    const bool filled = type_ == Type::kFilled && fillAmount_ < 1.0f;
    if (filled && fillAmount_ <= 0.0f) return;

    std::array<Quad, 9> quads;
    size_t quadCount = 1;
    if (sprite_.texture) {
        quads[0] = {r.min, r.max, {sprite_.uv.x, sprite_.uv.y}, {sprite_.uv.z, sprite_.uv.w}};
    } else if (shape_ != Shape::kRoundedRect) {
        quads[0] = {r.min, r.max, {0.0f, 0.0f}, {1.0f, 1.0f}};
    } else {
        // Nine parts of the disc: its quarters make the corners, its centre lines stretch along the edges.
        const float radius = std::min(cornerRadius_, std::min(r.width(), r.height()) * 0.5f);
        // A 100x40 rectangle with radius 30 is limited to 20, so xs are 0, 20, 80, 100 and ys are
        // 0, 20, 20, 40. The middle row has no height and is skipped, leaving six quads.
        const float xs[4] = {r.min.x, r.min.x + radius, r.max.x - radius, r.max.x};
        const float ys[4] = {r.min.y, r.min.y + radius, r.max.y - radius, r.max.y};
        constexpr float kCuts[4] = {0.0f, 0.5f, 0.5f, 1.0f};
        quadCount = 0;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
                quads[quadCount++] = {{xs[column], ys[row]},
                                      {xs[column + 1], ys[row + 1]},
                                      {kCuts[column], kCuts[row]},
                                      {kCuts[column + 1], kCuts[row + 1]}};
            }
        }
    }

    const glm::vec4& tone = color();
    if (!filled) {
        for (size_t i = 0; i < quadCount; ++i)
            mesh.AddQuad(quads[i].min, quads[i].max, quads[i].uvMin, quads[i].uvMax, tone);
        return;
    }

    // The kept region as up to two convex pieces, each the intersection of two half-planes.
    std::array<std::array<HalfPlane, 2>, 2> pieces;
    size_t pieceCount = 1;
    const float amount = fillAmount_;
    if (fillMethod_ == FillMethod::kHorizontal) {
        // Filling from the left keeps x <= edge, written as -x >= -edge to suit Clip. For x from 0
        // to 200 and amount 0.25, the left origin keeps x up to 50 and the right origin keeps x
        // from 150.
        const HalfPlane plane = fillOrigin_ == FillOrigin::kRight
                                    ? HalfPlane{{1.0f, 0.0f}, r.max.x - amount * r.width()}
                                    : HalfPlane{{-1.0f, 0.0f}, -(r.min.x + amount * r.width())};
        // Every piece holds two cuts, so the single plane is repeated.
        pieces[0] = {plane, plane};
    } else if (fillMethod_ == FillMethod::kVertical) {
        const HalfPlane plane = fillOrigin_ == FillOrigin::kTop
                                    ? HalfPlane{{0.0f, 1.0f}, r.max.y - amount * r.height()}
                                    : HalfPlane{{0.0f, -1.0f}, -(r.min.y + amount * r.height())};
        pieces[0] = {plane, plane};
    } else {
        // Angles are measured on the rectangle squashed to a unit square, so a quarter fill is a quarter
        // of any rectangle.
        const glm::vec2 center = r.center();
        const glm::vec2 inverseSize = 1.0f / r.size();
        const glm::vec2 start = RadialStart(fillOrigin_);
        // With y up, a positive angle turns counterclockwise, so clockwise fills negate it. The
        // same sign flips the normals in plane(), keeping them pointed into the swept region.
        const float sign = fillClockwise_ ? -1.0f : 1.0f;
        const auto direction = [&](float angle) {
            const float turn = sign * angle;
            return glm::vec2(start.x * std::cos(turn) - start.y * std::sin(turn),
                             start.x * std::sin(turn) + start.y * std::cos(turn));
        };
        const auto plane = [&](glm::vec2 normal) {
            // Dividing the normal by the size gives the same result as measuring positions on the
            // unit square, so the vertices themselves need no scaling.
            normal *= sign * inverseSize;
            return HalfPlane{normal, glm::dot(normal, center)};
        };
        const float sweep = amount * glm::two_pi<float>();
        const float bounds[3] = {0.0f, std::min(sweep, glm::pi<float>()), sweep};
        // Two half-planes through the centre can enclose at most half a turn, so a larger sweep is
        // split. Amount 0.75 sweeps 270 degrees, as one piece from 0 to 180 and another from 180
        // to 270.
        pieceCount = sweep > glm::pi<float>() ? 2 : 1;
        for (size_t i = 0; i < pieceCount; ++i) {
            const glm::vec2 from = direction(bounds[i]);
            const glm::vec2 to = direction(bounds[i + 1]);
            // The first plane keeps what lies past the starting ray, the second what lies before
            // the ending ray. From the bottom, counterclockwise at 0.25, the rays are (0, -1) and
            // (1, 0) and the normals point right and down, leaving the lower right quarter.
            pieces[i] = {plane({-from.y, from.x}), plane({to.y, -to.x})};
        }
    }

    for (size_t i = 0; i < quadCount; ++i) {
        for (size_t piece = 0; piece < pieceCount; ++piece) {
            // Each piece starts from the whole quad again, since Clip overwrites the polygon it is
            // given.
            Polygon polygon = FromQuad(quads[i], tone);
            for (const HalfPlane& cut : pieces[piece]) Clip(polygon, cut.normal, cut.offset);
            mesh.AddConvex(polygon.corners.data(), polygon.count);
        }
    }
}

}  // namespace engine
