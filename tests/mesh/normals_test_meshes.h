// Small meshes for the tests of the normal passes, built as the reader leaves them (Y up), with
// the smoothing groups of each face.
#pragma once

#include "mesh/mesh.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace tessarin::test {

inline Mesh meshOf(std::vector<Vec3f> vertices, std::vector<MeshFace> faces,
                   std::vector<SmoothingGroups> groups) {
    Mesh mesh;
    mesh.numVertices = static_cast<std::int32_t>(vertices.size());
    mesh.numFaces = static_cast<std::int32_t>(faces.size());
    mesh.vertices = std::move(vertices);
    mesh.faces = std::move(faces);
    mesh.smoothingGroups = std::move(groups);
    return mesh;
}

// The two triangles of the quad a, b, c, d (counter-clockwise seen from its front).
inline void addQuad(std::vector<MeshFace>& faces, std::vector<SmoothingGroups>& groups,
                    std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                    SmoothingGroups group) {
    faces.push_back({a, b, c, 1});
    faces.push_back({a, c, d, 1});
    groups.insert(groups.end(), 2, group);
}

inline Vec3f onRing(int i, int sides, float y) {
    const double angle = 2.0 * std::numbers::pi * i / sides;
    return {static_cast<float>(std::cos(angle)), y, static_cast<float>(std::sin(angle))};
}

// A prism of the given sides standing on the x-z plane: the sides in group 1, the top cap in
// group 2 and the bottom cap in group 3, every face wound outwards; the caps share their ring
// vertices with the sides.
inline Mesh cappedPrism(int sides) {
    std::vector<Vec3f> vertices;
    vertices.reserve(2 * static_cast<std::size_t>(sides) + 2);
    for (int i = 0; i < sides; ++i) {
        vertices.push_back(onRing(i, sides, 0.0F)); // bottom ring: 0 to sides - 1
    }
    for (int i = 0; i < sides; ++i) {
        vertices.push_back(onRing(i, sides, 1.0F)); // top ring
    }
    const auto bottomCentre = static_cast<std::int32_t>(vertices.size());
    vertices.push_back({0, 0, 0});
    vertices.push_back({0, 1, 0});
    std::vector<MeshFace> faces;
    std::vector<SmoothingGroups> groups;
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        faces.push_back({i, sides + i, sides + j, 1});
        faces.push_back({i, sides + j, j, 1});
        groups.insert(groups.end(), 2, 0b1U);
        faces.push_back({bottomCentre + 1, sides + j, sides + i, 2});
        groups.push_back(0b10U);
        faces.push_back({bottomCentre, i, j, 3});
        groups.push_back(0b100U);
    }
    return meshOf(std::move(vertices), std::move(faces), std::move(groups));
}

// A slab's profile extruded along z: its top in group 1, a bevel in groups 1 and 2, its side in
// group 2, so that the bevel smooths with both and the two others stay apart.
inline Mesh bevelledSlab() {
    const float profile[][2] = {{0.0F, 1.0F}, {1.0F, 1.0F}, {1.2F, 0.8F}, {1.2F, 0.0F}};
    std::vector<Vec3f> vertices;
    for (const auto& point : profile) {
        vertices.push_back({point[0], point[1], 0.0F}); // vertex 2k
        vertices.push_back({point[0], point[1], 1.0F}); // vertex 2k + 1
    }
    std::vector<MeshFace> faces;
    std::vector<SmoothingGroups> groups;
    const SmoothingGroups stripGroups[] = {0b1U, 0b11U, 0b10U};
    for (std::int32_t k = 0; k < 3; ++k) {
        addQuad(faces, groups, 2 * k, 2 * k + 1, 2 * k + 3, 2 * k + 2,
                stripGroups[static_cast<std::size_t>(k)]);
    }
    return meshOf(std::move(vertices), std::move(faces), std::move(groups));
}

// A grid in the x-z plane, cols by rows cells of two triangles, face f in the groups given.
inline Mesh gridMesh(int cols, int rows, const std::function<SmoothingGroups(int)>& groupsOf) {
    std::vector<Vec3f> vertices;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c) {
            vertices.push_back({static_cast<float>(c), 0.0F, static_cast<float>(r)});
        }
    }
    std::vector<MeshFace> faces;
    std::vector<SmoothingGroups> groups;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const std::int32_t at = r * (cols + 1) + c;
            faces.push_back({at, at + cols + 1, at + 1, 1});
            faces.push_back({at + 1, at + cols + 1, at + cols + 2, 1});
        }
    }
    groups.reserve(faces.size());
    for (int f = 0; f < static_cast<int>(faces.size()); ++f) {
        groups.push_back(groupsOf(f));
    }
    return meshOf(std::move(vertices), std::move(faces), std::move(groups));
}

// Hills and valleys, so that no two neighbouring faces have the same normal.
inline void bendGrid(Mesh& mesh) {
    for (Vec3f& v : *mesh.vertices) {
        const auto x = static_cast<double>(v.x);
        const auto z = static_cast<double>(v.z);
        v.y = static_cast<float>(0.3 * std::sin(x * 0.7) + 0.2 * std::cos(z * 1.3));
    }
}

// A cone of the given sides around its apex, vertex 0, which every face uses as its corner a;
// by default the faces alternate between group 1 and groups 1 and 2.
inline Mesh cone(
    int sides, const std::function<SmoothingGroups(int)>& groupsOf = [](int face) {
        return face % 2 == 0 ? 0b1U : 0b11U;
    }) {
    std::vector<Vec3f> vertices{{0, 1, 0}};
    for (int i = 0; i < sides; ++i) {
        vertices.push_back(onRing(i, sides, 0.0F));
    }
    std::vector<MeshFace> faces;
    std::vector<SmoothingGroups> groups;
    for (int i = 0; i < sides; ++i) {
        faces.push_back({0, 1 + (i + 1) % sides, 1 + i, 1});
        groups.push_back(groupsOf(i));
    }
    return meshOf(std::move(vertices), std::move(faces), std::move(groups));
}

// A quad in group 1 with faces without an area among it: a sliver along an edge, one with two
// corners the same, one with a corner not finite, and last a lone collinear face.
inline Mesh degenerateFaces() {
    std::vector<Vec3f> vertices{
        {0, 0, 0}, {1, 0, 0},    {1, 0, 1},
        {0, 0, 1}, {0.5F, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0},
        {5, 5, 5}, {6, 6, 6},    {7, 7, 7}};
    std::vector<MeshFace> faces;
    std::vector<SmoothingGroups> groups;
    addQuad(faces, groups, 0, 3, 2, 1, 0b1U);
    faces.push_back({0, 4, 1, 1});
    faces.push_back({2, 2, 3, 1});
    faces.push_back({5, 0, 1, 1});
    faces.push_back({6, 7, 8, 1});
    groups.insert(groups.end(), 4, 0b1U);
    return meshOf(std::move(vertices), std::move(faces), std::move(groups));
}

// One triangle seen from +z, and the same triangle wound the other way, in the groups given.
inline Mesh backToBack(SmoothingGroups front, SmoothingGroups back) {
    return meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, 1}, {0, 2, 1, 1}}, {front, back});
}

} // namespace tessarin::test
