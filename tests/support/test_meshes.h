// Meshes the tests generate, in the file's axes (Z up), outward faces counter-clockwise: the
// OpenGL tests draw them, the writer tests split them.
#pragma once

#include "mesh/mesh.h"

#include <optional>
#include <string_view>

namespace tessarin::test {

// A cone standing on the file's XY plane with its apex at +Z: 32 sides and a base fan,
// 64 faces, flat normals, no texture. Its top is narrow: it shows which way is up.
Mesh makeCone();

// A UV sphere of radius 1 about the origin: 20 slices, 12 stacks, 440 faces, 222 vertices,
// smooth normals, texture coordinates with a seam (texture vertices are not file vertices).
Mesh makeSphere();

// A flat square wall of side x side vertices in the file's XZ plane, facing -Y (so it faces the
// default OpenGL camera after the axis turn); texture coordinates u = x, v = z over [0, 1],
// one texture vertex per vertex (no seam); 2 (side - 1)^2 faces.
Mesh makeWall(int side);

// How the corners of makeBox's cube meet at its 8 vertices.
enum class BoxCorners {
    // Hard edges and texture seams: each side's corners have the side's normal and map the
    // whole texture square onto the side from 4 shared texture vertices, so the 24 corners of
    // the sides are 24 distinct combinations.
    SidesApart,
    // Every corner of a vertex has the vertex's own normal (along its position) and its own
    // texture vertex: 8 distinct combinations.
    VerticesAgree,
};

// A cube from -1 to 1 about the origin: 8 vertices, 12 faces, normals and texture coordinates
// as corners says.
Mesh makeBox(BoxCorners corners);

// The mesh a test names: "cone", "sphere", "wall_400" (20 x 20), "wall_66049" (257 x 257),
// "box_sides_apart", "box_vertices_agree".
std::optional<Mesh> makeTestMesh(std::string_view name);

} // namespace tessarin::test
