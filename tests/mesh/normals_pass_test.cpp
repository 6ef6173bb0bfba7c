// The normals pass: corner normals counted within 60 degrees of their faces, auto's choice on
// parts whose normals are in their node's space (turned a quarter turn, tilted, turned 135
// degrees) or already in world space, read from ASE text by the scene reader, and each mode.
#include "mesh/built_normals.h"
#include "mesh/normals_pass.h"
#include "reader/scene_reader.h"
#include "tests/mesh/normals_test_meshes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace tessarin::test {
namespace {

struct Turn {
    Vec3f axis{0, 0, 1}; // in the file's axes, Z up
    double degrees = 0.0;
};

// v turned about the unit axis (Rodrigues' formula).
Vec3f turned(const Vec3f& v, const Turn& turn) {
    const auto ax = static_cast<double>(turn.axis.x);
    const auto ay = static_cast<double>(turn.axis.y);
    const auto az = static_cast<double>(turn.axis.z);
    const double length = std::sqrt(ax * ax + ay * ay + az * az);
    const double ux = ax / length;
    const double uy = ay / length;
    const double uz = az / length;
    const double angle = turn.degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const auto x = static_cast<double>(v.x);
    const auto y = static_cast<double>(v.y);
    const auto z = static_cast<double>(v.z);
    const double along = (ux * x + uy * y + uz * z) * (1.0 - c);
    return {static_cast<float>(x * c + (uy * z - uz * y) * s + ux * along),
            static_cast<float>(y * c + (uz * x - ux * z) * s + uy * along),
            static_cast<float>(z * c + (ux * y - uy * x) * s + uz * along)};
}

// The outward faces of a unit box around the origin, as quads of the corners numbered
// x + 2y + 4z, with their normals; each side in a group of its own.
constexpr std::array<std::array<int, 4>, 6> kBoxSides = {{
    {0, 4, 6, 2}, // -x
    {1, 3, 7, 5}, // +x
    {0, 1, 5, 4}, // -y
    {2, 6, 7, 3}, // +y
    {0, 2, 3, 1}, // -z
    {4, 5, 7, 6}, // +z
}};
constexpr std::array<Vec3f, 6> kBoxNormals = {
    {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}};

enum class Normals { None, InNodeSpace, InWorldSpace };

// A box part whose node turns it: its vertices in world space, as exporters write them, and its
// normals in the node's space or in world space. Rows all zero give a transform that cannot be
// inverted.
std::string boxPart(const std::string& name, const Turn& turn, Normals normals,
                    bool singular = false) {
    std::ostringstream text;
    text << "*GEOMOBJECT {\n\t*NODE_NAME \"" << name << "\"\n\t*NODE_TM {\n";
    const Vec3f axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int row = 0; row < 3; ++row) {
        const Vec3f r = singular ? Vec3f{} : turned(axes[row], turn);
        text << "\t\t*TM_ROW" << row << " " << r.x << " " << r.y << " " << r.z << "\n";
    }
    text << "\t\t*TM_ROW3 5 6 7\n\t}\n\t*MESH {\n\t\t*MESH_NUMVERTEX 8\n\t\t*MESH_NUMFACES 12\n"
            "\t\t*MESH_VERTEX_LIST {\n";
    for (int v = 0; v < 8; ++v) {
        const auto side = [&](int bit) { return ((v >> bit) & 1) != 0 ? 0.5F : -0.5F; };
        const Vec3f local{side(0), side(1), side(2)};
        const Vec3f world = turned(local, turn);
        text << "\t\t\t*MESH_VERTEX " << v << " " << world.x + 5 << " " << world.y + 6 << " "
             << world.z + 7 << "\n";
    }
    text << "\t\t}\n\t\t*MESH_FACE_LIST {\n";
    for (std::size_t side = 0; side < kBoxSides.size(); ++side) {
        const std::array<int, 4>& q = kBoxSides[side];
        for (int half = 0; half < 2; ++half) {
            text << "\t\t\t*MESH_FACE " << side * 2 + static_cast<std::size_t>(half)
                 << ": A: " << q[0] << " B: " << q[1 + static_cast<std::size_t>(half)]
                 << " C: " << q[2 + static_cast<std::size_t>(half)]
                 << " AB: 1 BC: 1 CA: 0 *MESH_SMOOTHING " << side + 1 << " *MESH_MTLID 0\n";
        }
    }
    text << "\t\t}\n";
    if (normals != Normals::None) {
        text << "\t\t*MESH_NORMALS {\n";
        for (std::size_t face = 0; face < 12; ++face) {
            const Vec3f local = kBoxNormals[face / 2];
            const Vec3f n = normals == Normals::InWorldSpace ? turned(local, turn) : local;
            text << "\t\t\t*MESH_FACENORMAL " << face << " " << n.x << " " << n.y << " " << n.z
                 << "\n";
            for (int corner = 0; corner < 3; ++corner) {
                text << "\t\t\t\t*MESH_VERTEXNORMAL 0 " << n.x << " " << n.y << " " << n.z << "\n";
            }
        }
        text << "\t\t}\n";
    }
    text << "\t}\n}\n";
    return text.str();
}

double share(std::int64_t part, std::int64_t whole) {
    return static_cast<double>(part) / static_cast<double>(whole);
}

template <typename T> bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

bool sameNormals(const Mesh& a, const Mesh& b) {
    return a.hasNormals() == b.hasNormals() &&
           (!a.hasNormals() || (sameBits(*a.faceNormals, *b.faceNormals) &&
                                sameBits(*a.cornerNormals, *b.cornerNormals)));
}

const Turn kQuarterTurn{{0, 0, 1}, 90.0};
const Turn kTilt{{1, 2, 3}, 75.0};
const Turn kThreeEighths{{0, 0, 1}, 135.0};

struct PartCase {
    const char* name;
    Turn turn;
    Normals normals;
    bool singular;
    NormalsOutcome outcome;
};

const std::vector<PartCase> kParts = {
    // The sides' normals lie across their faces: none points against its face, so a test of
    // direction alone would not see it.
    {"quarter turn", kQuarterTurn, Normals::InNodeSpace, false, NormalsOutcome::TurnedToWorld},
    // About a slanted axis: the ends' normals still agree as given, the others do not.
    {"tilted", kTilt, Normals::InNodeSpace, false, NormalsOutcome::TurnedToWorld},
    {"turned 135 degrees", kThreeEighths, Normals::InNodeSpace, false,
     NormalsOutcome::TurnedToWorld},
    {"quarter turn, world normals", kQuarterTurn, Normals::InWorldSpace, false,
     NormalsOutcome::AsGiven},
    {"tilted, world normals", kTilt, Normals::InWorldSpace, false, NormalsOutcome::AsGiven},
    {"turned 135 degrees, world normals", kThreeEighths, Normals::InWorldSpace, false,
     NormalsOutcome::AsGiven},
    // Every normal is within 60 degrees of its face either way: the file's are kept.
    {"slight tilt", {{1, 2, 3}, 30.0}, Normals::InNodeSpace, false, NormalsOutcome::AsGiven},
    {"not turned", {}, Normals::InNodeSpace, false, NormalsOutcome::AsGiven},
    {"a node that cannot be inverted", kQuarterTurn, Normals::InNodeSpace, true,
     NormalsOutcome::AsGiven},
    {"no normals", kTilt, Normals::None, false, NormalsOutcome::BuiltFromGroups},
};

TEST(AutoNormals, TurnPartsWhoseNormalsAreInTheirNodesSpace) {
    std::string scene = "*3DSMAX_ASCIIEXPORT 200\n";
    for (const PartCase& c : kParts) {
        scene += boxPart(c.name, c.turn, c.normals, c.singular);
    }
    const SceneReader reader(scene);
    ASSERT_EQ(reader.objectCount(), kParts.size());
    NormalsTally tally;
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        const PartCase& c = kParts[i];
        SCOPED_TRACE(c.name);
        SceneObject object = reader.read(i);
        const Mesh asRead = object.mesh;
        const NormalsOutcome outcome =
            applyNormals(object.mesh, object.transform, NormalsMode::Auto, 3);
        EXPECT_EQ(outcome, c.outcome);
        tally.add(outcome);
        // Whatever was chosen, or kept, the part is now lit along its faces, except where the
        // file's node-space normals could not be turned.
        const CornerAgreement after = cornerAgreement(object.mesh, std::nullopt);
        EXPECT_EQ(after.corners, 36);
        EXPECT_EQ(after.asGiven, c.singular ? 12 : 36);
        if (outcome == NormalsOutcome::AsGiven) {
            EXPECT_TRUE(sameNormals(object.mesh, asRead));
        }
    }
    EXPECT_EQ(tally.objects, 10);
    EXPECT_EQ(tally.turnedToWorld, 3);
    EXPECT_EQ(tally.builtFromGroups, 1);
    EXPECT_EQ(tally.builtFlat, 0);
}

// The counts auto decides by, on the parts of the table: a quarter turn about the vertical
// axis leaves only the top and bottom agreeing as given; the tilt only its ends, more nearly
// along its axis.
TEST(AutoNormals, CountCornerNormalsAgreeingAsGivenAndOnceTurned) {
    const std::string text = boxPart("q", kQuarterTurn, Normals::InNodeSpace) +
                             boxPart("t", kTilt, Normals::InNodeSpace) +
                             boxPart("w", kTilt, Normals::InWorldSpace);
    const SceneReader reader(text);
    const CornerAgreement quarter = cornerAgreement(reader.read(0).mesh, reader.read(0).transform);
    EXPECT_EQ(quarter.corners, 36);
    EXPECT_DOUBLE_EQ(share(quarter.asGiven, quarter.corners), 1.0 / 3.0);
    EXPECT_EQ(quarter.onceTurned, 36);
    const CornerAgreement tilt = cornerAgreement(reader.read(1).mesh, reader.read(1).transform);
    EXPECT_DOUBLE_EQ(share(tilt.asGiven, tilt.corners), 1.0 / 3.0);
    EXPECT_EQ(tilt.onceTurned, 36);
    const CornerAgreement world = cornerAgreement(reader.read(2).mesh, reader.read(2).transform);
    EXPECT_EQ(world.asGiven, 36);
    EXPECT_LT(world.onceTurned, 36);
}

// Within 60 degrees agrees, beyond does not; a zero normal never does; faces without an area
// are not counted; a turn about the faces' own normal keeps every angle.
TEST(CornerAgreement, CountsNormalsWithin60DegreesOfTheirFaces) {
    const auto atDegrees = [](double degrees) {
        const double angle = degrees * std::numbers::pi / 180.0;
        return Vec3f{static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle)), 0};
    };
    // Two faces wound towards +y, and one without an area.
    Mesh mesh = meshOf({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {2, 0, 0}},
                       {{0, 1, 2, 1}, {0, 1, 2, 1}, {0, 2, 3, 1}}, {1, 1, 1});
    mesh.faceNormals = std::vector<Vec3f>(3);
    mesh.cornerNormals = std::vector<CornerNormals>{
        {atDegrees(0), atDegrees(59.9), atDegrees(60.1)},
        {Vec3f{}, atDegrees(180), Vec3f{0.0F, 3.0F, 5.0F}}, // 59.04 degrees, not unit length
        {atDegrees(0), atDegrees(0), atDegrees(0)},
    };
    // About the file's z axis, which is the output's y: every angle to +y stays.
    NodeTransform halfTurn;
    halfTurn.rows = {Vec3f{-1, 0, 0}, Vec3f{0, -1, 0}, Vec3f{0, 0, 1}, Vec3f{}};
    NodeTransform flattened;
    flattened.rows = {Vec3f{1, 0, 0}, Vec3f{0, 1, 0}, Vec3f{}, Vec3f{}};
    const struct {
        const char* name;
        std::optional<NodeTransform> transform;
        std::int64_t onceTurned;
    } cases[] = {
        {"no transform", std::nullopt, 0},
        {"a half turn about the faces' normal", halfTurn, 3},
        {"a transform that cannot be inverted", flattened, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int threads : {1, 4}) {
            const CornerAgreement agreement = cornerAgreement(mesh, c.transform, threads);
            EXPECT_EQ(agreement.corners, 6);
            EXPECT_EQ(agreement.asGiven, 3);
            EXPECT_EQ(agreement.onceTurned, c.onceTurned);
        }
    }
}

TEST(AutoNormals, ChooseByTheCountsAsTheRuleReads) {
    const Mesh withNormals = [] {
        Mesh mesh = cone(3);
        mesh.faceNormals = std::vector<Vec3f>(3);
        mesh.cornerNormals = std::vector<CornerNormals>(3);
        return mesh;
    }();
    const struct {
        CornerAgreement counts;
        NormalsOutcome outcome;
    } cases[] = {
        {{10, 2, 6}, NormalsOutcome::TurnedToWorld},
        {{10, 2, 5}, NormalsOutcome::AsGiven}, // half agree once turned: not most
        {{10, 6, 6}, NormalsOutcome::AsGiven}, // no more once turned
        {{10, 7, 6}, NormalsOutcome::AsGiven},
        {{10, 0, 0}, NormalsOutcome::AsGiven},
        {{0, 0, 0}, NormalsOutcome::AsGiven},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.counts.corners) + " " + std::to_string(c.counts.asGiven) +
                     " " + std::to_string(c.counts.onceTurned));
        EXPECT_EQ(autoNormalsChoice(withNormals, c.counts), c.outcome);
    }
    EXPECT_EQ(autoNormalsChoice(cone(3), {}), NormalsOutcome::BuiltFromGroups);
    Mesh noFaces = cone(3);
    noFaces.faces->clear();
    EXPECT_EQ(autoNormalsChoice(noFaces, {}), NormalsOutcome::AsGiven);
}

TEST(NormalsPass, AppliesEachModeAndSaysWhatItDid) {
    const std::string text = boxPart("q", kQuarterTurn, Normals::InNodeSpace) +
                             boxPart("n", kQuarterTurn, Normals::InNodeSpace).substr(0, 180);
    const SceneReader reader(text);
    const SceneObject part = reader.read(0);
    Mesh toWorld = part.mesh;
    ASSERT_TRUE(turnNormalsToWorld(toWorld, *part.transform));
    Mesh flat = part.mesh;
    buildFlatNormals(flat);
    Mesh smooth = part.mesh;
    buildSmoothNormals(smooth);
    const struct {
        NormalsMode mode;
        bool withTransform;
        NormalsOutcome outcome;
        const Mesh& normals;
    } cases[] = {
        {NormalsMode::File, true, NormalsOutcome::AsGiven, part.mesh},
        {NormalsMode::World, true, NormalsOutcome::TurnedToWorld, toWorld},
        {NormalsMode::World, false, NormalsOutcome::AsGiven, part.mesh},
        {NormalsMode::Flat, true, NormalsOutcome::BuiltFlat, flat},
        {NormalsMode::Smooth, true, NormalsOutcome::BuiltFromGroups, smooth},
        {NormalsMode::Auto, true, NormalsOutcome::TurnedToWorld, toWorld},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Mesh mesh = part.mesh;
        const std::optional<NodeTransform> transform =
            c.withTransform ? part.transform : std::nullopt;
        EXPECT_EQ(applyNormals(mesh, transform, c.mode), c.outcome);
        EXPECT_TRUE(sameNormals(mesh, c.normals));
        // An object without faces (its block cut before its face list) keeps what it has.
        Mesh empty = reader.read(1).mesh;
        ASSERT_FALSE(empty.hasFaces());
        EXPECT_EQ(applyNormals(empty, transform, c.mode), NormalsOutcome::AsGiven);
        EXPECT_FALSE(empty.hasNormals());
    }
}

// Turned and counted on many threads, the same as on one.
TEST(NormalsPass, TurnsAndCountsTheSameOnEveryThreadCount) {
    Mesh mesh = gridMesh(200, 150, [](int face) { return 1U << (face % 5); });
    bendGrid(mesh);
    buildSmoothNormals(mesh);
    NodeTransform tilt;
    const Vec3f axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (std::size_t row = 0; row < 3; ++row) {
        tilt.rows[row] = turned(axes[row], {{1, 0, 0}, 80.0});
    }
    Mesh one = mesh;
    turnNormalsToWorld(one, tilt, 1);
    const CornerAgreement counted = cornerAgreement(mesh, tilt, 1);
    EXPECT_GT(counted.asGiven, counted.onceTurned);
    for (const int threads : {2, 3, 8}) {
        Mesh many = mesh;
        turnNormalsToWorld(many, tilt, threads);
        EXPECT_TRUE(sameNormals(many, one)) << threads;
        const CornerAgreement agreement = cornerAgreement(mesh, tilt, threads);
        EXPECT_EQ(agreement.corners, counted.corners);
        EXPECT_EQ(agreement.asGiven, counted.asGiven);
        EXPECT_EQ(agreement.onceTurned, counted.onceTurned);
    }
}

} // namespace
} // namespace tessarin::test
