#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/mesh.h"

namespace engine::primitives {

// Meshes built in code, centred on the origin with the y axis up. Out-of-range counts and sizes are
// clamped to the nearest that still makes a closed shape. The same arguments give the same shared mesh.
// The default segment counts are what still reads as round at phone size: every segment is paid for
// in vertices of every copy drawn.

MeshPtr Box(const glm::vec3& size = glm::vec3(1.0f));
// Lies in the xz plane facing +y; uv (0, 0) at the -x, -z corner. Subdivided for long track pieces.
MeshPtr Plane(const glm::vec2& size = glm::vec2(10.0f), int subdivisions = 1);
// Stands in the xy plane facing -z, towards a camera looking along +z; uv (0, 0) bottom-left.
MeshPtr Quad(const glm::vec2& size = glm::vec2(1.0f));
MeshPtr Sphere(float radius = 0.5f, int segments = 10, int rings = 7);
// Along y: `height` is the full length.
MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 12);
// Along y: `height` is the full length, caps included.
MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 10, int capRings = 3);
// Base at -height / 2, tip at +height / 2.
MeshPtr Cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
MeshPtr RoundedBox(const glm::vec3& size = glm::vec3(1.0f), float radius = 0.1f, int cornerSegments = 1);

// One shared 1 x 1 quad for sprites, 3D text, blob shadows and particle billboards.
const MeshPtr& UnitQuad();

}  // namespace engine::primitives
