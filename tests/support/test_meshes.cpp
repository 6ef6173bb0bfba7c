// The generated test meshes: cone, sphere and wall.
#include "tests/support/test_meshes.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tessarin::test {
namespace {

constexpr std::int32_t kSmoothingGroup = 1;

Vec3f minus(const Vec3f& p, const Vec3f& q) {
    return {p.x - q.x, p.y - q.y, p.z - q.z};
}

// A zero vector is returned as it is, which avoids a division by zero; a face without area thus
// gets a zero normal.
Vec3f unit(const Vec3f& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? Vec3f{v.x / length, v.y / length, v.z / length} : v;
}

// The cross product of b - a and c - a, which points to the side from which a, b, c run
// counter-clockwise. For (0,0,0), (1,0,0), (1,0,1) it is (0,-1,0), the direction makeWall's faces
// look.
Vec3f faceNormal(const Mesh& mesh, const MeshFace& face) {
    const auto& v = *mesh.vertices;
    const Vec3f e1 =
        minus(v[static_cast<std::size_t>(face.b)], v[static_cast<std::size_t>(face.a)]);
    const Vec3f e2 =
        minus(v[static_cast<std::size_t>(face.c)], v[static_cast<std::size_t>(face.a)]);
    return unit({e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x});
}

Mesh withVertices(std::vector<Vec3f> vertices) {
    Mesh mesh;
    mesh.numVertices = static_cast<std::int32_t>(vertices.size());
    mesh.vertices = std::move(vertices);
    // addFace dereferences faces, so the list has to exist, though empty, before the first call.
    mesh.faces.emplace();
    return mesh;
}

// Indices count from 0. Faces should be added only through here, as this keeps numFaces equal to
// the list's size.
void addFace(Mesh& mesh, std::int32_t a, std::int32_t b, std::int32_t c) {
    mesh.faces->push_back({a, b, c, kSmoothingGroup});
    mesh.numFaces = static_cast<std::int32_t>(mesh.faces->size());
}

// Face normals from the winding; corner normals the face normal too (flat shading).
void addFlatNormals(Mesh& mesh) {
    // Starts both lists afresh with one entry per face in face order, so it has to run after the
    // last addFace.
    mesh.faceNormals.emplace();
    mesh.cornerNormals.emplace();
    for (const MeshFace& face : *mesh.faces) {
        const Vec3f n = faceNormal(mesh, face);
        mesh.faceNormals->push_back(n);
        mesh.cornerNormals->push_back({n, n, n});
    }
}

} // namespace

// Vertices 0 to 31 are the base circle, 32 is the apex and 33 the centre of the base.
Mesh makeCone() {
    constexpr int kSides = 32;
    constexpr float kHeight = 2.5f;
    std::vector<Vec3f> vertices;
    for (int j = 0; j < kSides; ++j) {
        const double phi = 2 * std::numbers::pi * j / kSides;
        vertices.push_back(
            {static_cast<float>(std::cos(phi)), static_cast<float>(std::sin(phi)), 0});
    }
    const auto apex = static_cast<std::int32_t>(vertices.size());
    vertices.push_back({0, 0, kHeight});
    const auto baseCentre = static_cast<std::int32_t>(vertices.size());
    vertices.push_back({0, 0, 0});
    Mesh mesh = withVertices(std::move(vertices));
    for (std::int32_t j = 0; j < kSides; ++j) {
        // The remainder closes the circle: side 31 joins vertices 31 and 0.
        addFace(mesh, j, (j + 1) % kSides, apex);
    }
    for (std::int32_t j = 0; j < kSides; ++j) {
        // The circle is walked backwards here, so that the base faces -Z, away from the cone.
        addFace(mesh, baseCentre, (j + 1) % kSides, j);
    }
    addFlatNormals(mesh);
    return mesh;
}

// Vertex 0 is the top pole, then come 11 rings of 20 and the bottom pole, 221. Faces are 20 at
// each pole and 2 x 20 in each of the 10 bands between rings. Each addFace is paired with one
// texFaces entry, and that order must hold because entry k of both lists describes the same
// triangle.
Mesh makeSphere() {
    constexpr int kSlices = 20;
    constexpr int kStacks = 12;
    std::vector<Vec3f> vertices{{0, 0, 1}};
    for (int i = 1; i < kStacks; ++i) {
        const double theta = std::numbers::pi * i / kStacks;
        for (int j = 0; j < kSlices; ++j) {
            const double phi = 2 * std::numbers::pi * j / kSlices;
            vertices.push_back({static_cast<float>(std::sin(theta) * std::cos(phi)),
                                static_cast<float>(std::sin(theta) * std::sin(phi)),
                                static_cast<float>(std::cos(theta))});
        }
    }
    vertices.push_back({0, 0, -1});
    Mesh mesh = withVertices(std::move(vertices));
    const std::int32_t top = 0;
    const std::int32_t bottom = mesh.numVertices - 1;
    // Vertex of ring i (1 to 11) and slice j, where j = 20 wraps to 0: ring(1, 19) is 20 and
    // ring(1, 20) is 1 again.
    auto ring = [](int i, int j) { return 1 + (i - 1) * kSlices + j % kSlices; };
    // Texture vertex of stack line i (0 at the top) and slice line j, the seam column doubled.
    auto texel = [](int i, int j) { return i * (kSlices + 1) + j; };
    std::vector<TexFace> texFaces;
    for (int j = 0; j < kSlices; ++j) {
        addFace(mesh, top, ring(1, j), ring(1, j + 1));
        texFaces.push_back({texel(0, j), texel(1, j), texel(1, j + 1)});
    }
    for (int i = 1; i + 1 < kStacks; ++i) {
        for (int j = 0; j < kSlices; ++j) {
            // The four-cornered patch between two rings is cut along the diagonal from (i, j) to
            // (i + 1, j + 1), and both triangles keep the outward winding.
            addFace(mesh, ring(i, j), ring(i + 1, j), ring(i + 1, j + 1));
            texFaces.push_back({texel(i, j), texel(i + 1, j), texel(i + 1, j + 1)});
            addFace(mesh, ring(i, j), ring(i + 1, j + 1), ring(i, j + 1));
            texFaces.push_back({texel(i, j), texel(i + 1, j + 1), texel(i, j + 1)});
        }
    }
    for (int j = 0; j < kSlices; ++j) {
        addFace(mesh, ring(kStacks - 1, j), bottom, ring(kStacks - 1, j + 1));
        texFaces.push_back({texel(kStacks - 1, j), texel(kStacks, j), texel(kStacks - 1, j + 1)});
    }
    mesh.faceNormals.emplace();
    mesh.cornerNormals.emplace();
    const auto& v = *mesh.vertices;
    for (const MeshFace& face : *mesh.faces) {
        mesh.faceNormals->push_back(faceNormal(mesh, face));
        // On a unit sphere about the origin a point's position is also its outward unit normal.
        mesh.cornerNormals->push_back({v[static_cast<std::size_t>(face.a)],
                                       v[static_cast<std::size_t>(face.b)],
                                       v[static_cast<std::size_t>(face.c)]});
    }
    std::vector<Vec3f> texVertices;
    // The order, rows outside and 21 columns inside, must match texel. v falls from 1 at the top
    // pole to 0 at the bottom.
    for (int i = 0; i <= kStacks; ++i) {
        for (int j = 0; j <= kSlices; ++j) {
            texVertices.push_back(
                {static_cast<float>(j) / kSlices, 1 - static_cast<float>(i) / kStacks, 0});
        }
    }
    mesh.numTexVertices = static_cast<std::int32_t>(texVertices.size());
    mesh.texVertices = std::move(texVertices);
    mesh.numTexFaces = static_cast<std::int32_t>(texFaces.size());
    mesh.texFaces = std::move(texFaces);
    return mesh;
}

// side must be at least 2, since the texture coordinates are divided by side - 1. A side of 20
// gives 400 vertices and 722 faces; 257 gives 66049 vertices, more than 16-bit indices can tell
// apart.
Mesh makeWall(int side) {
    std::vector<Vec3f> vertices;
    std::vector<Vec3f> texVertices;
    const auto last = static_cast<float>(side - 1);
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            vertices.push_back({static_cast<float>(i), 0, static_cast<float>(j)});
            texVertices.push_back({static_cast<float>(i) / last, static_cast<float>(j) / last, 0});
        }
    }
    Mesh mesh = withVertices(std::move(vertices));
    // Matches the order in which the loops above stored the vertices: with side 20, at(1, 2) is
    // 41.
    auto at = [side](int i, int j) { return j * side + i; };
    for (int j = 0; j + 1 < side; ++j) {
        for (int i = 0; i + 1 < side; ++i) {
            addFace(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1));
            addFace(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    addFlatNormals(mesh);
    mesh.numTexVertices = static_cast<std::int32_t>(texVertices.size());
    mesh.texVertices = std::move(texVertices);
    mesh.numTexFaces = mesh.numFaces;
    std::vector<TexFace> texFaces;
    // Positions and texture vertices were stored in the same loop, so a face's vertex indices
    // serve as its texture indices too.
    for (const MeshFace& face : *mesh.faces) {
        texFaces.push_back({face.a, face.b, face.c});
    }
    mesh.texFaces = std::move(texFaces);
    return mesh;
}

namespace {

// The four vertices of the cube's side facing sign along axis, counter-clockwise seen from
// outside; a vertex's index has bit k set where its coordinate k is +1.
std::array<std::int32_t, 4> sideVertices(int axis, int sign) {
    // For axis 2 and sign 1, u is 0, v is 1 and fixed is 4, giving 4, 5, 7, 6. For sign -1 the
    // list 0, 1, 3, 2 becomes 0, 2, 3, 1 after the swap.
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    const std::int32_t fixed = sign > 0 ? 1 << axis : 0;
    std::array<std::int32_t, 4> side = {fixed, fixed | 1 << u, fixed | 1 << u | 1 << v,
                                        fixed | 1 << v};
    // Going u then v turns about +axis: reversed, the side faces -axis.
    if (sign < 0) {
        std::swap(side[1], side[3]);
    }
    return side;
}

// Undoes the bit numbering: vertex 5, binary 101, lies at (1, -1, 1).
Vec3f boxPosition(std::int32_t vertex) {
    auto coordinate = [vertex](int bit) { return (vertex >> bit & 1) != 0 ? 1.0F : -1.0F; };
    return {coordinate(0), coordinate(1), coordinate(2)};
}

} // namespace

Mesh makeBox(BoxCorners corners) {
    std::vector<Vec3f> vertices;
    vertices.reserve(8);
    for (std::int32_t vertex = 0; vertex < 8; ++vertex) {
        vertices.push_back(boxPosition(vertex));
    }
    Mesh mesh = withVertices(std::move(vertices));
    mesh.faceNormals.emplace();
    mesh.cornerNormals.emplace();
    std::vector<TexFace> texFaces;
    const bool sidesApart = corners == BoxCorners::SidesApart;
    for (int axis = 0; axis < 3; ++axis) {
        // Six sides of two triangles each make the 12 faces; normals and texture faces are
        // appended right with each face to stay in step.
        for (const int sign : {-1, 1}) {
            const std::array<std::int32_t, 4> side = sideVertices(axis, sign);
            Vec3f normal;
            (axis == 0 ? normal.x : axis == 1 ? normal.y : normal.z) = static_cast<float>(sign);
            // The side's two triangles by their corners in side: also their texture vertices.
            for (const TexFace& triangle : {TexFace{0, 1, 2}, TexFace{2, 3, 0}}) {
                const auto at = [&side](std::int32_t corner) {
                    return side[static_cast<std::size_t>(corner)];
                };
                const std::array<std::int32_t, 3> face = {at(triangle.a), at(triangle.b),
                                                          at(triangle.c)};
                addFace(mesh, face[0], face[1], face[2]);
                mesh.faceNormals->push_back(normal);
                const auto vertexNormal = [&](std::int32_t vertex) {
                    // Vertices that agree point away from the centre, so vertex 7 gets about 0.577
                    // in each coordinate whichever side asks.
                    return sidesApart ? normal : unit(boxPosition(vertex));
                };
                mesh.cornerNormals->push_back(
                    {vertexNormal(face[0]), vertexNormal(face[1]), vertexNormal(face[2])});
                // Sides apart index the four shared texture vertices by corner; otherwise the
                // texture index is the vertex index itself.
                texFaces.push_back(sidesApart ? triangle : TexFace{face[0], face[1], face[2]});
            }
        }
    }
    std::vector<Vec3f> texVertices;
    if (sidesApart) {
        // Listed in the order of a side's corners 0 to 3, as the triangles refer to them.
        texVertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    } else {
        for (std::int32_t vertex = 0; vertex < 8; ++vertex) {
            const Vec3f p = boxPosition(vertex);
            // u is 0, 0.5 or 1 as none, one or both of x and z are +1. Vertices 1 and 4 both land
            // on (0.5, 0) but keep separate entries, so indices still match the vertices.
            texVertices.push_back({(p.x + 1) / 4 + (p.z + 1) / 4, (p.y + 1) / 2, 0});
        }
    }
    mesh.numTexVertices = static_cast<std::int32_t>(texVertices.size());
    mesh.texVertices = std::move(texVertices);
    mesh.numTexFaces = static_cast<std::int32_t>(texFaces.size());
    mesh.texFaces = std::move(texFaces);
    return mesh;
}

// The number in a wall's name is its vertex count, the square of the side passed on. An unknown
// name gives an empty result.
std::optional<Mesh> makeTestMesh(std::string_view name) {
    if (name == "cone") {
        return makeCone();
    }
    if (name == "sphere") {
        return makeSphere();
    }
    if (name == "wall_400") {
        return makeWall(20);
    }
    if (name == "wall_66049") {
        return makeWall(257);
    }
    if (name == "box_sides_apart") {
        return makeBox(BoxCorners::SidesApart);
    }
    if (name == "box_vertices_agree") {
        return makeBox(BoxCorners::VerticesAgree);
    }
    return std::nullopt;
}

} // namespace tessarin::test
