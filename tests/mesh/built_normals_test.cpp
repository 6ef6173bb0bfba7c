// Flat and smooth normals built from a mesh's faces: the smoothing rule against a plain
// computation that looks at every face for every corner, on a table of meshes; flat normals
// against known directions; the same bits for every thread count.
#include "mesh/built_normals.h"
#include "tests/mesh/normals_test_meshes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

constexpr double kTolerance = 1e-6;

struct Plain {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

Plain wide(const Vec3f& v) {
    return {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
}

Plain minus(const Plain& a, const Plain& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double lengthOf(const Plain& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The face's corners; a face beyond the list is a zero face.
MeshFace faceAt(const Mesh& mesh, std::size_t face) {
    return face < mesh.faces->size() ? (*mesh.faces)[face] : MeshFace{};
}

Vec3f positionAt(const Mesh& mesh, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < mesh.vertices->size()
               ? (*mesh.vertices)[static_cast<std::size_t>(index)]
               : Vec3f{};
}

// (b - a) x (c - a), or zero for a face without an area or with a corner not finite.
Plain plainWinding(const Mesh& mesh, std::size_t face) {
    const MeshFace f = faceAt(mesh, face);
    const Plain a = wide(positionAt(mesh, f.a));
    const Plain u = minus(wide(positionAt(mesh, f.b)), a);
    const Plain v = minus(wide(positionAt(mesh, f.c)), a);
    const Plain w{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const double length = lengthOf(w);
    return length > 0.0 && std::isfinite(length) ? w : Plain{};
}

Vec3f plainUnit(const Plain& v) {
    const double length = lengthOf(v);
    return {static_cast<float>(v.x / length), static_cast<float>(v.y / length),
            static_cast<float>(v.z / length)};
}

Vec3f plainFlat(const Mesh& mesh, std::size_t face) {
    const Plain w = plainWinding(mesh, face);
    return lengthOf(w) > 0.0 ? plainUnit(w) : kNormalWithoutArea;
}

SmoothingGroups plainGroups(const Mesh& mesh, std::size_t face) {
    if (face >= static_cast<std::size_t>(mesh.numFaces) || !mesh.smoothingGroups ||
        face >= mesh.smoothingGroups->size()) {
        return 0;
    }
    return (*mesh.smoothingGroups)[face];
}

bool usesVertex(const MeshFace& face, std::int32_t vertex) {
    return face.a == vertex || face.b == vertex || face.c == vertex;
}

// The number of different sets of groups among the drawn faces that use the vertex.
std::size_t setsAt(const Mesh& mesh, std::size_t entries, std::int32_t vertex) {
    std::vector<SmoothingGroups> sets;
    for (std::size_t face = 0; face < entries; ++face) {
        const SmoothingGroups groups = plainGroups(mesh, face);
        if (groups != 0 && usesVertex(faceAt(mesh, face), vertex) &&
            std::find(sets.begin(), sets.end(), groups) == sets.end()) {
            sets.push_back(groups);
        }
    }
    return sets.size();
}

// The rule as it reads: for every corner, every drawn face that uses its vertex and shares a
// group, summed (once per group shared where more than kMostExactGroupSets sets meet there);
// the face's flat normal where the face has no group, the vertex is outside the list, or the
// sum cancels out.
std::vector<CornerNormals> plainSmooth(const Mesh& mesh) {
    const std::size_t entries =
        std::max(mesh.faces->size(), static_cast<std::size_t>(std::max(mesh.numFaces, 0)));
    std::vector<CornerNormals> normals(entries);
    for (std::size_t face = 0; face < entries; ++face) {
        const MeshFace corners = faceAt(mesh, face);
        for (int corner = 0; corner < 3; ++corner) {
            const std::int32_t vertex = corner == 0   ? corners.a
                                        : corner == 1 ? corners.b
                                                      : corners.c;
            Vec3f normal = plainFlat(mesh, face);
            const SmoothingGroups groups = plainGroups(mesh, face);
            if (groups != 0 && vertex >= 0 &&
                static_cast<std::size_t>(vertex) < mesh.vertices->size()) {
                const bool perGroup =
                    setsAt(mesh, entries, vertex) > static_cast<std::size_t>(kMostExactGroupSets);
                Plain sum;
                double lengths = 0.0;
                for (std::size_t other = 0; other < entries; ++other) {
                    const SmoothingGroups shared = groups & plainGroups(mesh, other);
                    if (shared == 0 || !usesVertex(faceAt(mesh, other), vertex)) {
                        continue;
                    }
                    const double times = perGroup ? std::popcount(shared) : 1.0;
                    const Plain w = plainWinding(mesh, other);
                    sum = {sum.x + times * w.x, sum.y + times * w.y, sum.z + times * w.z};
                    lengths += times * lengthOf(w);
                }
                if (lengthOf(sum) > 1e-6 * lengths) {
                    normal = plainUnit(sum);
                }
            }
            (corner == 0   ? normals[face].a
             : corner == 1 ? normals[face].b
                           : normals[face].c) = normal;
        }
    }
    return normals;
}

template <typename T> bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

void expectNear(const Vec3f& actual, const Vec3f& expected, const std::string& where) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << where;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << where;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << where;
}

void expectUnit(const Vec3f& normal, const std::string& where) {
    EXPECT_NEAR(lengthOf(wide(normal)), 1.0, kTolerance) << where;
}

// The pass's normals against the plain ones: every face normal flat, every corner as the rule
// sums it, and every normal finite and of unit length.
void expectPlainSmooth(const Mesh& mesh) {
    Mesh smoothed = mesh;
    buildSmoothNormals(smoothed);
    const std::vector<CornerNormals> expected = plainSmooth(mesh);
    ASSERT_EQ(smoothed.cornerNormals->size(), expected.size());
    ASSERT_EQ(smoothed.faceNormals->size(), expected.size());
    for (std::size_t face = 0; face < expected.size(); ++face) {
        const std::string where = "face " + std::to_string(face);
        expectNear((*smoothed.faceNormals)[face], plainFlat(mesh, face), where);
        const CornerNormals& corners = (*smoothed.cornerNormals)[face];
        expectNear(corners.a, expected[face].a, where + " corner a");
        expectNear(corners.b, expected[face].b, where + " corner b");
        expectNear(corners.c, expected[face].c, where + " corner c");
        for (const Vec3f& normal : {corners.a, corners.b, corners.c}) {
            expectUnit(normal, where);
        }
    }
    EXPECT_TRUE(sameBits(*smoothed.faces, *mesh.faces));
    EXPECT_TRUE(sameBits(*smoothed.vertices, *mesh.vertices));
}

struct SmoothCase {
    const char* name;
    Mesh mesh;
};

std::vector<SmoothCase> smoothCases() {
    std::vector<SmoothCase> cases;
    cases.push_back({"capped prism", cappedPrism(6)});
    cases.push_back({"bevels in two groups", bevelledSlab()});
    // A strip whose faces alternate between a group and none.
    Mesh strip = gridMesh(6, 2, [](int face) { return face % 2 == 0 ? 1U : 0U; });
    bendGrid(strip);
    cases.push_back({"faces without a group", strip});
    cases.push_back({"degenerate faces", degenerateFaces()});
    cases.push_back({"a vertex shared by 50 faces", cone(50, [](int face) {
                         const SmoothingGroups sets[] = {0b1U, 0b11U, 0b10U, 0b100U};
                         return sets[face % 4];
                     })});
    cases.push_back({"back to back in one group", backToBack(0b1U, 0b1U)});
    cases.push_back({"back to back in two groups", backToBack(0b1U, 0b10U)});
    // Folded back onto itself but for a millionth: the sum is a millionth of its faces' lengths,
    // and its direction, across both faces, would be noise.
    Mesh folded = backToBack(0b1U, 0b1U);
    folded.vertices->push_back({1.0F, 0.0F, 1e-6F});
    (*folded.faces)[1].c = 3;
    cases.push_back({"folded back in one group", folded});
    // Windings far beyond a float's range, and far below it, at one vertex.
    cases.push_back({"faces of every size",
                     meshOf({{0, 0, 0},
                             {1e38F, 0, 0},
                             {0, 1e38F, 0},
                             {0, 0, 1e-30F},
                             {1e-30F, 0, 0},
                             {0, 0, -3e38F}},
                            {{0, 1, 2, 1}, {0, 3, 4, 1}, {0, 5, 1, 1}}, {0b1U, 0b1U, 0b1U})});
    Mesh outside = cappedPrism(4);
    (*outside.faces)[0].a = -1;
    (*outside.faces)[3].c = 99;
    cases.push_back({"corners outside the vertex list", outside});
    Mesh fewer = cone(12);
    fewer.numFaces = 9; // the last three listed faces are not drawn: they count for nothing
    cases.push_back({"a count below the list", fewer});
    Mesh more = cone(12);
    more.numFaces = 15; // three zero faces at vertex 0, the apex
    cases.push_back({"a count beyond the list", more});
    Mesh shortGroups = cone(12);
    shortGroups.smoothingGroups->resize(5);
    cases.push_back({"groups shorter than the faces", shortGroups});
    Mesh noGroups = cone(12);
    noGroups.smoothingGroups.reset();
    cases.push_back({"no groups at all", noGroups});
    return cases;
}

TEST(SmoothNormals, FollowThePlainRuleOnEveryMesh) {
    for (const SmoothCase& c : smoothCases()) {
        SCOPED_TRACE(c.name);
        expectPlainSmooth(c.mesh);
    }
}

// Directions that need no computation to know.
TEST(SmoothNormals, SharedAndHardEdgesPointWhereTheyShould) {
    // The caps of the prism are groups of their own: their corners point straight up and down;
    // the sides are one group: their corners are horizontal.
    Mesh prism = cappedPrism(6);
    buildSmoothNormals(prism);
    for (std::size_t face = 0; face < prism.faces->size(); ++face) {
        const SmoothingGroups groups = (*prism.smoothingGroups)[face];
        for (const Vec3f& n : {(*prism.cornerNormals)[face].a, (*prism.cornerNormals)[face].b,
                               (*prism.cornerNormals)[face].c}) {
            if (groups == 0b1U) {
                EXPECT_NEAR(n.y, 0.0F, kTolerance) << face;
            } else {
                expectNear(n, {0.0F, groups == 0b10U ? 1.0F : -1.0F, 0.0F}, std::to_string(face));
            }
        }
    }
    // Every face of the cone shares the apex and group 1 (half of them group 2 too), so every
    // apex corner is the sum of all the sides: straight up.
    Mesh tip = cone(50);
    buildSmoothNormals(tip);
    for (const CornerNormals& corners : *tip.cornerNormals) {
        expectNear(corners.a, {0.0F, 1.0F, 0.0F}, "apex");
    }
    // A face alone in its group keeps its own normal, however many faces share its vertices.
    Mesh sheet = backToBack(0b1U, 0b1U);
    buildSmoothNormals(sheet);
    expectNear((*sheet.cornerNormals)[0].a, {0.0F, 0.0F, 1.0F}, "front");
    expectNear((*sheet.cornerNormals)[1].b, {0.0F, 0.0F, -1.0F}, "back");
    // A face without an area and nothing to share: up.
    Mesh lone = degenerateFaces();
    buildSmoothNormals(lone);
    expectNear((*lone.cornerNormals)[lone.faces->size() - 1].b, kNormalWithoutArea, "lone");
}

// At a vertex where more than kMostExactGroupSets different sets meet, each face counts once
// per group it shares; up to that many the rule holds exactly (the plain rule knows both).
TEST(SmoothNormals, ManySetsAtOneVertexCountEachSharedGroup) {
    // Face i of the fan holds groups i mod 32 and (i mod 32 + i / 32 + 1) mod 32: a different
    // pair for each of the first 32 * 15 faces, and a neighbour shares at most one of them.
    const auto twoGroups = [](int face) {
        const int first = face % 32;
        const int second = (first + face / 32 + 1) % 32;
        return (1U << first) | (1U << second);
    };
    expectPlainSmooth(cone(kMostExactGroupSets, twoGroups));
    expectPlainSmooth(cone(kMostExactGroupSets + 40, twoGroups));
}

TEST(FlatNormals, AreTheUnitWindingOfEachFace) {
    Mesh mesh;
    mesh.vertices = std::vector<Vec3f>{{0, 0, 0},
                                       {2, 0, 0},
                                       {0, 3, 0},
                                       {0, 0, 5},
                                       {1, 1, 1},
                                       {2, 2, 2},
                                       {std::numeric_limits<float>::quiet_NaN(), 0, 0},
                                       {1e-20F, 0, 0},
                                       {0, 1e-20F, 0}};
    mesh.faces = std::vector<MeshFace>{
        {0, 1, 2, 1},   // counter-clockwise seen from +z
        {0, 2, 1, 1},   // clockwise
        {0, 3, 1, 1},   // in the x-z plane, seen from +y
        {0, 4, 5, 1},   // collinear
        {4, 4, 2, 1},   // two corners the same
        {6, 1, 2, 1},   // a corner not finite
        {0, 7, 8, 1},   // tiny, with an area all the same
        {-5, 1, 40, 1}, // corners outside the list at the origin: no area
    };
    mesh.numFaces = 9; // and one zero face beyond the list
    const std::vector<Vec3f> expected = {
        {0, 0, 1},          {0, 0, -1}, {0, 1, 0},          kNormalWithoutArea, kNormalWithoutArea,
        kNormalWithoutArea, {0, 0, 1},  kNormalWithoutArea, kNormalWithoutArea};
    Mesh flat = mesh;
    buildFlatNormals(flat);
    ASSERT_EQ(flat.faceNormals->size(), expected.size());
    ASSERT_EQ(flat.cornerNormals->size(), expected.size());
    for (std::size_t face = 0; face < expected.size(); ++face) {
        const Vec3f& want = expected[face];
        const std::string where = "face " + std::to_string(face);
        expectNear((*flat.faceNormals)[face], want, where);
        expectNear((*flat.cornerNormals)[face].a, want, where);
        expectNear((*flat.cornerNormals)[face].b, want, where);
        expectNear((*flat.cornerNormals)[face].c, want, where);
    }
    EXPECT_TRUE(sameBits(*flat.faces, *mesh.faces));
}

// A file's normals are replaced whole, whatever their arrays' lengths; a mesh without a face
// list is left as it is by both passes.
TEST(BuiltNormals, ReplaceTheFilesNormalsAndLeaveAMeshWithoutFacesAlone) {
    Mesh withNormals = cone(8);
    withNormals.faceNormals = std::vector<Vec3f>(3, Vec3f{7, 7, 7});
    withNormals.cornerNormals = std::vector<CornerNormals>(20);
    Mesh flat = withNormals;
    buildFlatNormals(flat);
    Mesh smooth = withNormals;
    buildSmoothNormals(smooth);
    for (const Mesh* built : {&flat, &smooth}) {
        EXPECT_EQ(built->faceNormals->size(), withNormals.faces->size());
        EXPECT_EQ(built->cornerNormals->size(), withNormals.faces->size());
    }
    Mesh noFaces;
    noFaces.vertices = std::vector<Vec3f>(3);
    noFaces.numFaces = 4;
    for (const auto pass : {&buildFlatNormals, &buildSmoothNormals}) {
        Mesh mesh = noFaces;
        pass(mesh, 1);
        EXPECT_FALSE(mesh.faceNormals.has_value());
        EXPECT_FALSE(mesh.cornerNormals.has_value());
    }
}

// Large enough that the faces and the vertices are shared among the threads in many ranges:
// the corners of each vertex are filled in an order the threads decide, and summed in one
// that they do not.
TEST(BuiltNormals, GiveTheSameBitsOnEveryThreadCount) {
    Mesh mesh = gridMesh(300, 200, [](int face) {
        const auto band = static_cast<unsigned>(face / 9000);
        return face % 7 == 0 ? (1U << band) | (2U << band) : 1U << band;
    });
    bendGrid(mesh);
    // One vertex used by faces of every range of them.
    for (std::size_t face = 0; face < mesh.faces->size(); face += 29) {
        (*mesh.faces)[face].a = 0;
    }
    for (const auto pass : {&buildFlatNormals, &buildSmoothNormals}) {
        Mesh one = mesh;
        pass(one, 1);
        for (const int threads : {2, 3, 8}) {
            Mesh many = mesh;
            pass(many, threads);
            EXPECT_TRUE(sameBits(*many.faceNormals, *one.faceNormals)) << threads;
            EXPECT_TRUE(sameBits(*many.cornerNormals, *one.cornerNormals)) << threads;
        }
    }
}

} // namespace
} // namespace tessarin::test
