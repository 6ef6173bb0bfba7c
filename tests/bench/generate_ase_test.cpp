// The benchmark's ASE generator, run as the bench script runs it, on small face counts.
#include "reader/mesh_reader.h"
#include "reader/text_source.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tessarin::test {
namespace {

using Vec3 = std::array<double, 3>;
using Corners = std::array<long, 3>;

// The parts of a generated file the checks look at, read line by line in the generator's layout.
struct ParsedAse {
    // Keyed by the whole keyword, asterisk included, as in "*MESH_NUMFACES". A count line absent
    // from the text leaves no key, so the tests' counts.at() throws instead of comparing with a
    // zero.
    std::map<std::string, long> counts;
    std::map<long, Vec3> vertices;
    std::vector<Corners> faces;
    // Runs parallel to faces: entry i is the smoothing group of face i, because parseAse pushes to
    // both for each face line.
    std::vector<long> smoothing;
    std::map<long, Vec3> texVertices;
    std::map<long, Corners> texFaces;
    std::map<long, Vec3> faceNormals;
    // In file order, three in a row per face. A vertex shared by several faces recurs here, so a
    // map keyed by index would lose entries.
    std::vector<long> vertexNormalIndices;
};

// Returns the lines without their breaks. "a\r\nb\r\n" gives "a" and "b" and leaves start at 6,
// the size of the text; "a\r\nb" gives only "a" and leaves start at 3 of 4, which the check
// reports.
std::vector<std::string> splitCrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "the file does not end with CR LF";
    return lines;
}

// Reads on from where the caller stopped, after the entry's index. Missing numbers leave zeros and
// raise no failure here.
Vec3 readVec3(std::istringstream& words) {
    Vec3 v{};
    words >> v[0] >> v[1] >> v[2];
    return v;
}

// Picks the branch by the first word of each line and passes over keywords it does not know. Apart
// from the counts, whole words are compared, so "*MESH_FACE" does not also catch
// "*MESH_FACENORMAL".
ParsedAse parseAse(const std::string& text) {
    ParsedAse ase;
    for (const std::string& line : splitCrLfLines(text)) {
        // The split has consumed each CR LF pair, so a CR or LF still inside a line stands alone.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line break: " << line;
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        long index = 0;
        if (keyword.starts_with("*MESH_NUM")) {
            words >> ase.counts[keyword];
        } else if (keyword == "*MESH_VERTEX") {
            words >> index;
            // A repeated index overwrites the earlier entry, which leaves the map smaller than the
            // stated count and makes the size checks fail.
            ase.vertices[index] = readVec3(words);
        } else if (keyword == "*MESH_FACE") {
            std::string number, a, b, c, rest;
            Corners corners{};
            // The face's own number and the label word before each corner are read only to step
            // over them. A face is therefore known by its position in the file.
            words >> number >> a >> corners[0] >> b >> corners[1] >> c >> corners[2];
            // Steps over the words between the corners and the smoothing group, however many there
            // are.
            while (words >> rest && rest != "*MESH_SMOOTHING") {
            }
            // Stays -1 when the line ends before a group. The tests ask for at least 1, so a
            // missing group cannot pass as a real one.
            long group = -1;
            words >> group;
            ase.faces.push_back(corners);
            ase.smoothing.push_back(group);
        } else if (keyword == "*MESH_TVERT") {
            words >> index;
            ase.texVertices[index] = readVec3(words);
        } else if (keyword == "*MESH_TFACE") {
            words >> index;
            Corners& corners = ase.texFaces[index];
            words >> corners[0] >> corners[1] >> corners[2];
        } else if (keyword == "*MESH_FACENORMAL") {
            words >> index;
            ase.faceNormals[index] = readVec3(words);
        } else if (keyword == "*MESH_VERTEXNORMAL") {
            words >> index;
            // Only the vertex index is kept; the rest of the line is not read.
            ase.vertexNormalIndices.push_back(index);
        }
    }
    return ase;
}

Vec3 minus(const Vec3& a, const Vec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
// Follows the right-hand rule: x (1,0,0) with y (0,1,0) gives z (0,0,1). Swapping the arguments
// flips the sign, and with it the inside and outside of a face.
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Takes the count as text so that malformed ones such as "300x" or an empty argument reach the
// program unchanged. The caller judges the exit status.
ProcessResult generate(const std::string& faces, const std::filesystem::path& output) {
    return runProgram(GENERATE_ASE_BINARY, {faces, output.string()}, "");
}

std::string generatedText(const TempDir& dir, const std::string& faces) {
    const auto path = dir / ("torus" + faces + ".ase");
    const ProcessResult result = generate(faces, path);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    return readFile(path);
}

TEST(GenerateAse, WritesTheRequestedFaceCountWithEverySection) {
    const TempDir dir;
    for (const long faces : {18L, 300L, 1000L}) {
        SCOPED_TRACE(faces);
        const ParsedAse ase = parseAse(generatedText(dir, std::to_string(faces)));
        EXPECT_EQ(ase.counts.at("*MESH_NUMFACES"), faces);
        EXPECT_EQ(ase.counts.at("*MESH_NUMTVFACES"), faces);
        EXPECT_EQ(std::ssize(ase.faces), faces);
        EXPECT_EQ(std::ssize(ase.texFaces), faces);
        EXPECT_EQ(std::ssize(ase.faceNormals), faces);
        EXPECT_EQ(std::ssize(ase.vertexNormalIndices), 3 * faces);
        EXPECT_EQ(std::ssize(ase.vertices), ase.counts.at("*MESH_NUMVERTEX"));
        EXPECT_EQ(std::ssize(ase.texVertices), ase.counts.at("*MESH_NUMTVERTEX"));
        // Maps keyed by index: the last key is count - 1 only when every index appears once.
        EXPECT_EQ(ase.vertices.rbegin()->first + 1, ase.counts.at("*MESH_NUMVERTEX"));
        EXPECT_EQ(ase.texVertices.rbegin()->first + 1, ase.counts.at("*MESH_NUMTVERTEX"));
        for (std::size_t face = 0; face < ase.faces.size(); ++face) {
            EXPECT_GE(ase.smoothing[face], 1);
            for (std::size_t corner = 0; corner < 3; ++corner) {
                EXPECT_TRUE(ase.vertices.contains(ase.faces[face][corner]));
                // Normals are listed corner by corner in face order: those of face 2 sit at 6, 7
                // and 8 and must name the same vertices as its corners.
                EXPECT_EQ(ase.vertexNormalIndices[3 * face + corner], ase.faces[face][corner]);
                EXPECT_TRUE(
                    ase.texVertices.contains(ase.texFaces.at(static_cast<long>(face))[corner]));
            }
        }
    }
}

// Every directed edge appears once and its reverse once: the surface is closed and its faces
// agree on their winding. A positive enclosed volume then means the winding faces outwards, and
// the listed face normals must agree with it.
TEST(GenerateAse, SurfaceIsClosedAndFacesOutwardsWithMatchingNormals) {
    const TempDir dir;
    const ParsedAse ase = parseAse(generatedText(dir, "600"));
    std::set<std::pair<long, long>> edges;
    double sixTimesVolume = 0.0;
    for (std::size_t face = 0; face < ase.faces.size(); ++face) {
        const Corners& c = ase.faces[face];
        for (std::size_t corner = 0; corner < 3; ++corner) {
            // The remainder closes the triangle: corners (0, 1, 2) give the edges 0-1, 1-2 and
            // 2-0. insert() reports false for an edge already in the set.
            EXPECT_TRUE(edges.insert({c[corner], c[(corner + 1) % 3]}).second)
                << "edge used twice in one direction";
        }
        const Vec3& a = ase.vertices.at(c[0]);
        const Vec3& b = ase.vertices.at(c[1]);
        const Vec3& p = ase.vertices.at(c[2]);
        const Vec3 winding = cross(minus(b, a), minus(p, a));
        // Adds six times the signed volume of the tetrahedron between the origin and the face. For
        // (1,0,0), (0,1,0), (0,0,1) the term is 1, for a volume of 1/6. Over a closed surface the
        // sum does not depend on where the origin lies.
        sixTimesVolume += dot(a, cross(b, p));
        const Vec3& listed = ase.faceNormals.at(static_cast<long>(face));
        // With a listed normal of unit length this asks for a cosine above 0.99, an angle of about
        // 8 degrees at most. A face without area fails too, since 0 is not greater than 0.
        EXPECT_GT(dot(winding, listed), 0.99 * std::sqrt(dot(winding, winding)));
        // The tolerance leaves room for components rounded to four decimals.
        EXPECT_NEAR(dot(listed, listed), 1.0, 1e-3);
    }
    for (const auto& [from, to] : edges) {
        EXPECT_TRUE(edges.contains({to, from})) << "open edge " << from << "-" << to;
    }
    EXPECT_GT(sixTimesVolume, 0.0);
}

// Compares without tolerance: the parsed double, narrowed to float, must equal the stored float
// exactly.
void expectVec3(const Vec3f& read, const Vec3& written) {
    EXPECT_EQ(read.x, static_cast<float>(written[0]));
    EXPECT_EQ(read.y, static_cast<float>(written[1]));
    EXPECT_EQ(read.z, static_cast<float>(written[2]));
}

// The benchmark is only meaningful if the program reads the whole file: every section, every
// entry, nothing skipped or clamped.
TEST(GenerateAse, OurReaderTakesEveryEntryOfEverySection) {
    const TempDir dir;
    const std::string text = generatedText(dir, "300");
    const ParsedAse ase = parseAse(text);
    TextSource source(text);
    Mesh mesh;
    ReadReport report;
    readMesh(source, mesh, report);
    EXPECT_EQ(report.objects, 1);
    EXPECT_EQ(report.clampedCounts, 0);
    EXPECT_EQ(report.skippedEntries, 0);
    // Stops the test here, because the lines below dereference these pointers. The size checks
    // that follow likewise keep the index loops in range.
    ASSERT_TRUE(mesh.vertices && mesh.faces && mesh.hasNormals() && mesh.hasTexture());
    ASSERT_EQ(mesh.faces->size(), ase.faces.size());
    ASSERT_EQ(mesh.vertices->size(), ase.vertices.size());
    ASSERT_EQ(mesh.texVertices->size(), ase.texVertices.size());
    ASSERT_EQ(mesh.texFaces->size(), ase.faces.size());
    // The reader turns Z-up into Y-up: (x, y, z) becomes (x, z, -y).
    const auto yUp = [](const Vec3& v) { return Vec3{v[0], v[2], -v[1]}; };
    for (const auto& [index, position] : ase.vertices) {
        expectVec3((*mesh.vertices)[static_cast<std::size_t>(index)], yUp(position));
    }
    for (std::size_t face = 0; face < ase.faces.size(); ++face) {
        const MeshFace& read = (*mesh.faces)[face];
        // Corners are compared unchanged: turning Z-up into Y-up is a rotation, not a mirroring,
        // so the winding keeps its sense.
        EXPECT_EQ(Corners({read.a, read.b, read.c}), ase.faces[face]);
        EXPECT_EQ(read.smoothing, ase.smoothing[face]);
        const TexFace& tex = (*mesh.texFaces)[face];
        EXPECT_EQ(Corners({tex.a, tex.b, tex.c}), ase.texFaces.at(static_cast<long>(face)));
        expectVec3((*mesh.faceNormals)[face], yUp(ase.faceNormals.at(static_cast<long>(face))));
    }
    for (const auto& [index, uvw] : ase.texVertices) {
        // Texture coordinates are no positions in space and are compared without the axis change.
        expectVec3((*mesh.texVertices)[static_cast<std::size_t>(index)], uvw);
    }
}

TEST(GenerateAse, SameCountGivesTheSameBytes) {
    const TempDir dir;
    const auto first = dir / "first.ase";
    const auto second = dir / "second.ase";
    ASSERT_EQ(generate("1000", first).exitCode, 0);
    ASSERT_EQ(generate("1000", second).exitCode, 0);
    EXPECT_EQ(readFile(first), readFile(second));
}

TEST(GenerateAse, NumbersHaveFourDecimals) {
    const TempDir dir;
    const std::string text = generatedText(dir, "300");
    std::istringstream words(text);
    std::string word;
    int reals = 0;
    while (words >> word) {
        const std::size_t point = word.find('.');
        // Quoted words are passed over, since a dot inside a name does not mark a number.
        if (point == std::string::npos || word.starts_with('"') || word.ends_with('"')) {
            continue;
        }
        ++reals;
        // Counts the point and what follows it: in "12.3456" the point is at 2 and the size is 7,
        // which leaves 5.
        EXPECT_EQ(word.size() - point, 5U) << word;
        // A tiny negative value rounds to this text, so the generator has to drop the sign of a
        // rounded zero.
        EXPECT_NE(word, "-0.0000");
    }
    // Keeps the loop from passing on a file with hardly any decimals: more than 3600 must have
    // been checked.
    EXPECT_GT(reals, 300 * 12);
}

TEST(GenerateAse, RejectsCountsWithoutAClosedGridAndWritesNothing) {
    const TempDir dir;
    // Covers zero, an odd count, a negative one, an even one that is still refused, trailing
    // letters, an empty argument and a number beyond a signed 32-bit integer.
    for (const std::string faces : {"0", "7", "-18", "10", "300x", "", "4000000000"}) {
        SCOPED_TRACE(faces);
        const auto path = dir / "rejected.ase";
        const ProcessResult result = generate(faces, path);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.standardError.find("FACES"), std::string::npos);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
    // A call without an output path ends with the same status as a bad count.
    EXPECT_EQ(runProgram(GENERATE_ASE_BINARY, {"300"}, "").exitCode, 2);
}

TEST(GenerateAse, FailedWriteLeavesNoFileBehind) {
    const TempDir dir;
    const auto path = dir / "limited.ase";
    ProcessOptions options;
    options.args = {GENERATE_ASE_BINARY, "100000", path.string()};
    // 1048576 bytes for 100000 faces is about 10 bytes a face, less than a single face line needs,
    // so the write must hit the limit.
    options.fileSizeLimit = 1 << 20;
    const ProcessResult result = runProcess(options);
    // Status 1 marks a failed write; refused arguments give 2.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardError.find("failed"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
} // namespace tessarin::test
