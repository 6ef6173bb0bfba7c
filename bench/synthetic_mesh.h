// A closed torus mesh built in memory, its numbers rounded to four decimals as a file gives them.
#pragma once

#include "mesh/mesh.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace tessarin::bench {

// The float that a reader makes of value written with four decimals.
inline float fourDecimals(double value) {
    char text[64];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    float result = 0.0F;
    std::from_chars(text, written.ptr, result);
    return result;
}

// The axis turn of the reader: Z up becomes Y up, so (x, y, z) is stored as (x, z, -y).
inline Vec3f yUp(double x, double y, double z) {
    return {fourDecimals(x), fourDecimals(z), -fourDecimals(y)};
}

// A grid of rings by sides whose cells are two triangles each and which wraps both ways, with
// every section present: positions, faces, smooth corner normals, face normals, texture grid.
inline Mesh torusMesh(std::int32_t rings, std::int32_t sides) {
    constexpr double kMajorRadius = 40.0;
    constexpr double kMinorRadius = 15.0;
    constexpr double kTurn = 2.0 * std::numbers::pi;
    const auto angle = [&](std::int32_t step, std::int32_t steps) {
        return kTurn * static_cast<double>(step) / static_cast<double>(steps);
    };
    const auto vertexIndex = [&](std::int32_t ring, std::int32_t side) {
        return (ring % rings) * sides + side % sides;
    };
    const auto texIndex = [&](std::int32_t ring, std::int32_t side) {
        return ring * (sides + 1) + side;
    };

    std::vector<Vec3f> vertices;
    std::vector<Vec3f> vertexNormals;
    for (std::int32_t ring = 0; ring < rings; ++ring) {
        for (std::int32_t side = 0; side < sides; ++side) {
            const double u = angle(ring, rings);
            const double v = angle(side, sides);
            const double radius = kMajorRadius + kMinorRadius * std::cos(v);
            vertices.push_back(
                yUp(radius * std::cos(u), radius * std::sin(u), kMinorRadius * std::sin(v)));
            vertexNormals.push_back(
                yUp(std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)));
        }
    }
    std::vector<Vec3f> texVertices;
    for (std::int32_t ring = 0; ring <= rings; ++ring) {
        for (std::int32_t side = 0; side <= sides; ++side) {
            texVertices.push_back({fourDecimals(static_cast<double>(ring) / rings),
                                   fourDecimals(static_cast<double>(side) / sides), 0.0F});
        }
    }

    std::vector<MeshFace> faces;
    std::vector<TexFace> texFaces;
    std::vector<Vec3f> faceNormals;
    std::vector<CornerNormals> cornerNormals;
    for (std::int32_t ring = 0; ring < rings; ++ring) {
        for (std::int32_t side = 0; side < sides; ++side) {
            const std::int32_t cell[4][2] = {
                {ring, side}, {ring + 1, side}, {ring + 1, side + 1}, {ring, side + 1}};
            for (const auto& corners : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
                MeshFace face;
                TexFace texFace;
                CornerNormals normals;
                std::int32_t* const faceCorner[3] = {&face.a, &face.b, &face.c};
                std::int32_t* const texCorner[3] = {&texFace.a, &texFace.b, &texFace.c};
                Vec3f* const normalCorner[3] = {&normals.a, &normals.b, &normals.c};
                for (int k = 0; k < 3; ++k) {
                    const auto& at = cell[corners[static_cast<std::size_t>(k)]];
                    *faceCorner[k] = vertexIndex(at[0], at[1]);
                    *texCorner[k] = texIndex(at[0], at[1]);
                    *normalCorner[k] = vertexNormals[static_cast<std::size_t>(*faceCorner[k])];
                }
                face.smoothing = 1;
                faces.push_back(face);
                texFaces.push_back(texFace);
                faceNormals.push_back(normals.a);
                cornerNormals.push_back(normals);
            }
        }
    }

    Mesh mesh;
    mesh.numVertices = static_cast<std::int32_t>(vertices.size());
    mesh.numFaces = static_cast<std::int32_t>(faces.size());
    mesh.numTexVertices = static_cast<std::int32_t>(texVertices.size());
    mesh.numTexFaces = static_cast<std::int32_t>(texFaces.size());
    mesh.vertices = std::move(vertices);
    mesh.faces = std::move(faces);
    mesh.texVertices = std::move(texVertices);
    mesh.texFaces = std::move(texFaces);
    mesh.faceNormals = std::move(faceNormals);
    mesh.cornerNormals = std::move(cornerNormals);
    return mesh;
}

} // namespace tessarin::bench
