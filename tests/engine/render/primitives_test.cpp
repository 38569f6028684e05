/*
 * Checks the built-in meshes as plain data, with no renderer involved. The table from Shapes()
 * runs each kind of shape through the same geometric checks, and the other tests cover raised
 * segment counts, Validate() and the sharing of meshes. Equal arguments give the same mesh, and a
 * sized shape can name a unit mesh in drawnAs with a stretch in drawnScale, so the sharing checks
 * compare pointers, not contents.
 */
#include "engine/render/primitives.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

namespace engine {
namespace {

// The size is the full extent on each axis, not half of it; the name labels failures in the loop.
struct Shape {
    const char* name;
    MeshPtr mesh;
    glm::vec3 size;
};

std::vector<Shape> Shapes() {
    using namespace primitives;
    // Round shapes take a radius, so 0.5 gives a width of 1, and the capsule's height of 2
    // includes its caps. In the last entry the rounding radius is half the side, which leaves no
    // flat part between the corners.
    return {
        {"Box", Box({1.0f, 2.0f, 3.0f}), {1.0f, 2.0f, 3.0f}},
        {"Plane", Plane({4.0f, 6.0f}, 3), {4.0f, 0.0f, 6.0f}},
        {"Quad", Quad({2.0f, 1.0f}), {2.0f, 1.0f, 0.0f}},
        {"Sphere", Sphere(0.5f, 12, 8), {1.0f, 1.0f, 1.0f}},
        {"Cylinder", Cylinder(0.5f, 2.0f, 12), {1.0f, 2.0f, 1.0f}},
        {"Capsule", Capsule(0.5f, 2.0f, 12, 3), {1.0f, 2.0f, 1.0f}},
        {"Cone", Cone(0.5f, 1.5f, 8), {1.0f, 1.5f, 1.0f}},
        {"RoundedBox", RoundedBox({1.0f, 1.5f, 2.0f}, 0.25f, 3), {1.0f, 1.5f, 2.0f}},
        {"RoundedBoxFullyRound", RoundedBox({1.0f, 1.0f, 1.0f}, 0.5f, 2), {1.0f, 1.0f, 1.0f}},
    };
}

// What the renderer relies on for every built shape: valid indices, unit normals that point away from
// the centre, front faces wound so the edge cross product follows the normals (back-face culling keeps
// them), and bounds of the asked-for size (segment counts are multiples of 4, so the round shapes
// reach their full width on both axes).
TEST(RenderPrimitivesTest, ShapesAreClosedSurfacesWoundOutwardsOfTheRightSize) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        const Mesh& mesh = *shape.mesh;
        std::string problem;
        // These checks stop the test first because the loops below index positions and normals
        // without looking at the ranges.
        ASSERT_TRUE(mesh.Validate(&problem)) << problem;
        ASSERT_GT(mesh.triangleCount(), 0u);
        ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
        ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());

        const glm::vec3 size = mesh.bounds().size();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(size[axis], shape.size[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(glm::length(mesh.bounds().center), 0.0f, 1e-4f);

        int badNormals = 0;
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            const bool unit = std::abs(glm::length(mesh.normals[i]) - 1.0f) < 1e-4f;
            // On a flat shape the offset from the centre lies in the surface and the product is 0,
            // so zero must pass, with a little room for rounding.
            const bool outward =
                glm::dot(mesh.positions[i] - mesh.bounds().center, mesh.normals[i]) >= -1e-4f;
            badNormals += unit && outward ? 0 : 1;
        }
        EXPECT_EQ(badNormals, 0);

        int wrongWay = 0;
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
            const glm::vec3 face =
                glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
            // The sum of the corner normals stands for the direction of the face. Corners (0,0,0),
            // (0,1,0), (1,0,0) give the cross product (0,0,-1), which agrees with normals along
            // -z. A triangle without area gives 0 and is counted as wrong too.
            wrongWay += glm::dot(face, mesh.normals[a] + mesh.normals[b] + mesh.normals[c]) > 0.0f ? 0 : 1;
        }
        EXPECT_EQ(wrongWay, 0);
    }
}

TEST(RenderPrimitivesTest, CountsTooSmallForAClosedShapeAreRaised) {
    const MeshPtr sphere = primitives::Sphere(1.0f, 0, 0);
    EXPECT_TRUE(sphere->Validate());
    EXPECT_EQ(sphere->triangleCount(), 6u) << "three segments around, two rings: a double pyramid";
    // Three sides of two triangles each and two caps of three make 6 + 6 = 12.
    EXPECT_EQ(primitives::Cylinder(0.5f, 1.0f, -4)->triangleCount(), 12u) << "three sides, two capped ends";
}

TEST(RenderPrimitivesTest, MeshesValidateTheirIndicesAndCopiesAreNewMeshes) {
    Mesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three positions allow the indices 0 to 2, so 3 is the first bad one.
    mesh.indices = {0, 1, 3};
    std::string problem;
    EXPECT_FALSE(mesh.Validate(&problem));
    EXPECT_EQ(problem, "an index is past the last position");
    // Two indices do not make a whole triangle.
    mesh.indices = {0, 1};
    EXPECT_FALSE(mesh.Validate());
    mesh.indices = {0, 1, 2};
    // Normals may be missing altogether, but one normal for three positions is refused.
    mesh.normals = {{0, 0, -1}};
    EXPECT_FALSE(mesh.Validate());
    mesh.normals.clear();
    EXPECT_TRUE(mesh.Validate()) << "normals and uvs are optional";

    const Mesh copy = mesh;
    EXPECT_NE(copy.id(), mesh.id()) << "the renderer must not take a copy for the original";
}

TEST(PrimitivesTest, SameArgumentsShareAMeshAndSizesDrawAsTheUnitShapeStretched) {
    using namespace primitives;
    EXPECT_EQ(Capsule(0.3f, 1.1f), Capsule(0.3f, 1.1f));
    EXPECT_NE(Capsule(0.3f, 1.1f), Capsule(0.3f, 1.2f));

    const MeshPtr box = Box({2.0f, 3.0f, 4.0f});
    ASSERT_TRUE(box->drawnAs);
    EXPECT_EQ(box->drawnAs, Box({0.5f, 1.0f, 9.0f})->drawnAs);
    EXPECT_EQ(box->drawnScale, glm::vec3(2.0f, 3.0f, 4.0f));
    // Both meshes list their vertices in the same order. A unit corner at 0.5 on each axis becomes
    // (1, 1.5, 2), with no rounding, so exact comparison works.
    ASSERT_EQ(box->drawnAs->positions.size(), box->positions.size());
    for (size_t i = 0; i < box->positions.size(); ++i)
        EXPECT_EQ(box->drawnAs->positions[i] * box->drawnScale, box->positions[i]);
    // The unit sphere has radius 1, not width 1, so the scale is the radius itself.
    EXPECT_EQ(Sphere(0.4f, 8, 6)->drawnScale, glm::vec3(0.4f));
    EXPECT_NE(Sphere(0.4f, 8, 6)->drawnAs, Sphere(0.4f, 10, 6)->drawnAs) << "counts make other shapes";

    EXPECT_FALSE(Box(glm::vec3(1.0f))->drawnAs) << "the unit shape draws itself";
    // A scale of zero has no inverse, and turning normals with a stretched shape needs one.
    EXPECT_FALSE(Box({1.0f, 0.0f, 1.0f})->drawnAs) << "a flattened box keeps its own normals";
    Mesh copy(*box);
    EXPECT_FALSE(copy.drawnAs) << "a copy is made to be edited";
}

}  // namespace
}  // namespace engine
