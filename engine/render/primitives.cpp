#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <functional>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace engine::primitives {

namespace {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// Collects vertices and triangles; each triangle is wound to face along its vertices' normals, so the
// shapes below only describe surfaces and never have to get the winding right by hand.
class MeshBuilder {
public:
    explicit MeshBuilder(std::string name) { mesh_->name = std::move(name); }

    uint32_t Add(const Vertex& v) {
        mesh_->positions.push_back(v.position);
        mesh_->normals.push_back(v.normal);
        mesh_->uvs.push_back(v.uv);
        return static_cast<uint32_t>(mesh_->positions.size() - 1);
    }

    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = mesh_->positions;
        const auto& n = mesh_->normals;
        const glm::vec3 ab = p[b] - p[a];
        const glm::vec3 ac = p[c] - p[a];
        const glm::vec3 face = glm::cross(ab, ac);
        // Collapsed triangles (at poles and tips, or between the two rows of a hard edge) draw nothing.
        if (glm::dot(face, face) <= 1e-10f * glm::dot(ab, ab) * glm::dot(ac, ac)) return;
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
    }

    // A (columns + 1) x (rows + 1) sheet of vertices from `at(column, row)`, joined into quads.
    void Grid(int columns, int rows, const std::function<Vertex(int, int)>& at) {
        const auto first = static_cast<uint32_t>(mesh_->positions.size());
        for (int row = 0; row <= rows; ++row) {
            for (int column = 0; column <= columns; ++column) Add(at(column, row));
        }
        const auto stride = static_cast<uint32_t>(columns + 1);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const uint32_t a =
                    first + static_cast<uint32_t>(row) * stride + static_cast<uint32_t>(column);
                Triangle(a, a + 1, a + stride + 1);
                Triangle(a, a + stride + 1, a + stride);
            }
        }
    }

    std::shared_ptr<Mesh> Finish() {
        mesh_->RecalculateBounds();
        return std::move(mesh_);
    }

private:
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

// A point of a lathe profile: distance from the y axis, height, and the outward normal in that plane.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;  // (away from the axis, up)
};

// Spins a profile around the y axis. A hard edge is two profile points at the same place with
// different normals: the quads between them collapse and are dropped.
std::shared_ptr<Mesh> Lathe(std::string name, const std::vector<ProfilePoint>& profile, int segments) {
    MeshBuilder builder(std::move(name));
    const float last = static_cast<float>(profile.size() - 1);
    builder.Grid(segments, static_cast<int>(profile.size()) - 1, [&](int column, int row) {
        const float u = static_cast<float>(column) / static_cast<float>(segments);
        const float angle = u * glm::two_pi<float>();
        const glm::vec2 around(std::cos(angle), std::sin(angle));
        const ProfilePoint& p = profile[static_cast<size_t>(row)];
        const glm::vec3 normal(around.x * p.normal.x, p.normal.y, around.y * p.normal.x);
        return Vertex{{around.x * p.radius, p.y, around.y * p.radius},
                      glm::normalize(normal),
                      {u, static_cast<float>(row) / last}};
    });
    return builder.Finish();
}

// Quarter-circle rows of a hemisphere from its rim (excluded) to its pole, for the given side (+1, -1).
void AddHemisphere(std::vector<ProfilePoint>& profile, float radius, float centreY, int rings, float side) {
    for (int ring = 1; ring <= rings; ++ring) {
        const float angle = glm::half_pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
        const glm::vec2 normal =
            ring == rings ? glm::vec2(0.0f, side) : glm::vec2(std::cos(angle), side * std::sin(angle));
        profile.push_back({radius * normal.x, centreY + radius * normal.y, normal});
    }
}

// The six faces of a box, each a grid. `coordinate(index, axis)` places grid line `index` along a
// world axis (from the negative side up); `shape` turns a point on the box's faces into the vertex.
void BoxFaces(MeshBuilder& builder, int divisions, const std::function<float(int, int)>& coordinate,
              const std::function<Vertex(const glm::vec3&, const glm::vec3&)>& shape) {
    for (int axis = 0; axis < 3; ++axis) {
        const int uAxis = (axis + 1) % 3;
        const int vAxis = (axis + 2) % 3;
        for (const int side : {0, divisions}) {
            builder.Grid(divisions, divisions, [&](int column, int row) {
                glm::vec3 onBox(0.0f);
                onBox[axis] = coordinate(side, axis);
                onBox[uAxis] = coordinate(column, uAxis);
                onBox[vAxis] = coordinate(row, vAxis);
                glm::vec3 faceNormal(0.0f);
                faceNormal[axis] = side == 0 ? -1.0f : 1.0f;
                Vertex vertex = shape(onBox, faceNormal);
                vertex.uv = {static_cast<float>(column) / static_cast<float>(divisions),
                             static_cast<float>(row) / static_cast<float>(divisions)};
                return vertex;
            });
        }
    }
}

constexpr int kMinSegments = 3;

enum Kind : uint8_t { kBox, kPlane, kQuad, kSphere, kCylinder, kCapsule, kCone, kRoundedBox };

// What a shape is built from: its kind, three sizes, two counts and a corner radius.
struct ShapeKey {
    Kind kind;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int first = 0;
    int second = 0;
    float radius = 0.0f;
    auto operator<=>(const ShapeKey&) const = default;
};

// Built meshes are never edited, so each set of arguments is built once and shared: the parts of every
// copy of a character are then the same meshes, which the renderer draws as one instanced batch.
MeshPtr Cached(const ShapeKey& key, const std::function<std::shared_ptr<Mesh>()>& build) {
    static std::mutex mutex;
    static std::map<ShapeKey, MeshPtr> built;
    {
        const std::lock_guard lock(mutex);
        if (const auto found = built.find(key); found != built.end()) return found->second;
    }
    MeshPtr mesh = build();
    const std::lock_guard lock(mutex);
    return built.emplace(key, std::move(mesh)).first->second;
}

// A shape that is its unit shape (every size 1) stretched by `scale`: built at its size, for bounds and
// colliders, and drawn as the shared unit shape, so that all sizes of it batch together.
MeshPtr Scalable(Kind kind, const glm::vec3& scale, int first, int second,
                 const std::function<std::shared_ptr<Mesh>(const glm::vec3&)>& build) {
    const MeshPtr unit =
        Cached({kind, 1.0f, 1.0f, 1.0f, first, second}, [&] { return build(glm::vec3(1.0f)); });
    return Cached({kind, scale.x, scale.y, scale.z, first, second}, [&] {
        std::shared_ptr<Mesh> mesh = build(scale);
        // A flattened shape keeps its own mesh: its normals cannot be recovered from the unit one.
        if (scale.x > 0.0f && scale.y > 0.0f && scale.z > 0.0f) {
            mesh->drawnAs = unit;
            mesh->drawnScale = scale;
        }
        return mesh;
    });
}

std::shared_ptr<Mesh> BuildBox(const glm::vec3& size) {
    const glm::vec3 half = glm::abs(size) * 0.5f;
    MeshBuilder builder("Box");
    BoxFaces(
        builder, 1, [&](int index, int axis) { return index == 0 ? -half[axis] : half[axis]; },
        [](const glm::vec3& onBox, const glm::vec3& faceNormal) {
            return Vertex{onBox, faceNormal, {}};
        });
    return builder.Finish();
}

std::shared_ptr<Mesh> BuildPlane(const glm::vec2& size, int subdivisions) {
    const glm::vec2 half = glm::abs(size) * 0.5f;
    MeshBuilder builder("Plane");
    builder.Grid(subdivisions, subdivisions, [&](int column, int row) {
        const glm::vec2 uv(static_cast<float>(column) / static_cast<float>(subdivisions),
                           static_cast<float>(row) / static_cast<float>(subdivisions));
        const glm::vec2 at = (uv * 2.0f - 1.0f) * half;
        return Vertex{{at.x, 0.0f, at.y}, {0.0f, 1.0f, 0.0f}, uv};
    });
    return builder.Finish();
}

std::shared_ptr<Mesh> BuildQuad(const glm::vec2& size) {
    const glm::vec2 half = glm::abs(size) * 0.5f;
    MeshBuilder builder("Quad");
    builder.Grid(1, 1, [&](int column, int row) {
        const glm::vec2 uv(static_cast<float>(column), static_cast<float>(row));
        const glm::vec2 at = (uv * 2.0f - 1.0f) * half;
        return Vertex{{at.x, at.y, 0.0f}, {0.0f, 0.0f, -1.0f}, uv};
    });
    return builder.Finish();
}

std::shared_ptr<Mesh> BuildSphere(float radius, int segments, int rings) {
    radius = std::abs(radius);
    std::vector<ProfilePoint> profile;
    for (int ring = 0; ring <= rings; ++ring) {
        const float angle = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
        // The poles sit exactly on the axis, so the triangles that meet there collapse cleanly.
        const bool pole = ring == 0 || ring == rings;
        const glm::vec2 normal(pole ? 0.0f : std::sin(angle), -std::cos(angle));
        profile.push_back({radius * normal.x, radius * normal.y, normal});
    }
    return Lathe("Sphere", profile, segments);
}

std::shared_ptr<Mesh> BuildCylinder(float radius, float height, int segments) {
    radius = std::abs(radius);
    const float half = std::abs(height) * 0.5f;
    const std::vector<ProfilePoint> profile = {
        {0.0f, -half, {0.0f, -1.0f}}, {radius, -half, {0.0f, -1.0f}}, {radius, -half, {1.0f, 0.0f}},
        {radius, half, {1.0f, 0.0f}}, {radius, half, {0.0f, 1.0f}},   {0.0f, half, {0.0f, 1.0f}},
    };
    return Lathe("Cylinder", profile, segments);
}

std::shared_ptr<Mesh> BuildCapsule(float radius, float height, int segments, int capRings) {
    radius = std::abs(radius);
    const float halfBody = std::max(std::abs(height) * 0.5f - radius, 0.0f);
    std::vector<ProfilePoint> profile;
    // Bottom pole up to the rim, then the top rim up to its pole.
    std::vector<ProfilePoint> bottom;
    AddHemisphere(bottom, radius, -halfBody, capRings, -1.0f);
    profile.assign(bottom.rbegin(), bottom.rend());
    profile.push_back({radius, -halfBody, {1.0f, 0.0f}});
    profile.push_back({radius, halfBody, {1.0f, 0.0f}});
    AddHemisphere(profile, radius, halfBody, capRings, 1.0f);
    return Lathe("Capsule", profile, segments);
}

std::shared_ptr<Mesh> BuildCone(float radius, float height, int segments) {
    radius = std::abs(radius);
    const float half = std::abs(height) * 0.5f;
    const glm::vec2 slope = glm::length(glm::vec2(height, radius)) > 0.0f
                                ? glm::normalize(glm::vec2(std::abs(height), radius))
                                : glm::vec2(1.0f, 0.0f);
    const std::vector<ProfilePoint> profile = {
        {0.0f, -half, {0.0f, -1.0f}},
        {radius, -half, {0.0f, -1.0f}},
        {radius, -half, slope},
        {0.0f, half, slope},
    };
    return Lathe("Cone", profile, segments);
}

std::shared_ptr<Mesh> BuildRoundedBox(const glm::vec3& size, float radius, int cornerSegments) {
    const glm::vec3 half = glm::abs(size) * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    const glm::vec3 inner = half - radius;
    const auto segments = static_cast<float>(cornerSegments);
    // Each face holds half of every rounded edge: its grid lines step evenly in angle from the flat
    // middle to 45 degrees, where the neighbouring face takes over.
    const auto coordinate = [&](int index, int axis) {
        const bool negative = index <= cornerSegments;
        const int step = negative ? cornerSegments - index : index - cornerSegments - 1;
        const float angle = glm::quarter_pi<float>() * static_cast<float>(step) / segments;
        const float at = inner[axis] + radius * std::tan(angle);
        return negative ? -at : at;
    };
    // A point on the box's faces is pushed out from the nearest point of the inner box by the radius.
    const auto shape = [&](const glm::vec3& onBox, const glm::vec3& faceNormal) {
        const glm::vec3 core = glm::clamp(onBox, -inner, inner);
        const glm::vec3 out = onBox - core;
        const float length = glm::length(out);
        const glm::vec3 normal = length > 1e-6f ? out / length : faceNormal;
        return Vertex{core + normal * radius, normal, {}};
    };
    MeshBuilder builder("RoundedBox");
    BoxFaces(builder, cornerSegments * 2 + 1, coordinate, shape);
    return builder.Finish();
}

}  // namespace

MeshPtr Box(const glm::vec3& size) {
    return Scalable(kBox, glm::abs(size), 0, 0, [](const glm::vec3& s) { return BuildBox(s); });
}

MeshPtr Plane(const glm::vec2& size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    const glm::vec3 scale(std::abs(size.x), 1.0f, std::abs(size.y));
    return Scalable(kPlane, scale, subdivisions, 0, [subdivisions](const glm::vec3& s) {
        return BuildPlane({s.x, s.z}, subdivisions);
    });
}

MeshPtr Quad(const glm::vec2& size) {
    return Scalable(kQuad, glm::vec3(glm::abs(size), 1.0f), 0, 0, [](const glm::vec3& s) {
        return BuildQuad({s.x, s.y});
    });
}

MeshPtr Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, kMinSegments);
    rings = std::max(rings, 2);
    return Scalable(kSphere, glm::vec3(std::abs(radius)), segments, rings,
                    [segments, rings](const glm::vec3& s) { return BuildSphere(s.x, segments, rings); });
}

MeshPtr Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, kMinSegments);
    const glm::vec3 scale(std::abs(radius), std::abs(height), std::abs(radius));
    return Scalable(kCylinder, scale, segments, 0,
                    [segments](const glm::vec3& s) { return BuildCylinder(s.x, s.y, segments); });
}

MeshPtr Capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(segments, kMinSegments);
    capRings = std::max(capRings, 1);
    radius = std::abs(radius);
    height = std::abs(height);
    return Cached({kCapsule, radius, height, 0.0f, segments, capRings},
                  [&] { return BuildCapsule(radius, height, segments, capRings); });
}

MeshPtr Cone(float radius, float height, int segments) {
    segments = std::max(segments, kMinSegments);
    const glm::vec3 scale(std::abs(radius), std::abs(height), std::abs(radius));
    return Scalable(kCone, scale, segments, 0,
                    [segments](const glm::vec3& s) { return BuildCone(s.x, s.y, segments); });
}

MeshPtr RoundedBox(const glm::vec3& size, float radius, int cornerSegments) {
    const glm::vec3 scale = glm::abs(size);
    cornerSegments = std::max(cornerSegments, 1);
    return Cached({kRoundedBox, scale.x, scale.y, scale.z, cornerSegments, 0, radius},
                  [&] { return BuildRoundedBox(scale, radius, cornerSegments); });
}

const MeshPtr& UnitQuad() {
    static const MeshPtr quad = Quad(glm::vec2(1.0f));
    return quad;
}

}  // namespace engine::primitives
