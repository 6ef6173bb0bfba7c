// Hostile inputs through the real binary: whatever the file holds, the program ends normally,
// stays within memory bounded by the input, leaves the input alone, and writes the output the
// limits of the mesh model call for.
#include "bench/corner_keys.h"
#include "fuzz/conversion_harness.h"
#include "reader/mesh_reader.h"
#include "reader/text_source.h"
#include "tests/hostile/conversion_run.h"
#include "writer/indexed_array_writer.h"
#include "writer/source_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessarin::test {
namespace {

// One triangle with every section: counts, positions, a face with smoothing group 1, normals,
// texture vertices and a texture face.
constexpr std::string_view kTriangle = R"(*MESH_NUMVERTEX 3
*MESH_NUMFACES 1
*MESH_VERTEX_LIST {
*MESH_VERTEX 0 0 0 0
*MESH_VERTEX 1 1 0 0
*MESH_VERTEX 2 0 1 0.5
}
*MESH_FACE_LIST {
*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0
}
*MESH_NUMTVERTEX 3
*MESH_TVERTLIST {
*MESH_TVERT 0 0 0 0
*MESH_TVERT 1 1 0 0
*MESH_TVERT 2 0 1 0
}
*MESH_NUMTVFACES 1
*MESH_TFACELIST {
*MESH_TFACE 0 0 1 2
}
*MESH_NORMALS {
*MESH_FACENORMAL 0 0 0 1
*MESH_VERTEXNORMAL 0 0 0 1
*MESH_VERTEXNORMAL 1 0 0 1
*MESH_VERTEXNORMAL 2 0 0 1
}
)";

// Every section present, every count the given word.
std::string allSectionsWithCounts(std::string_view count) {
    std::string text;
    for (const std::string_view keyword :
         {"*MESH_NUMVERTEX", "*MESH_NUMFACES", "*MESH_NUMTVERTEX", "*MESH_NUMTVFACES"}) {
        text += std::string(keyword) + " " + std::string(count) + "\n";
    }
    text += "*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 1 2 3\n}\n";
    text += "*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 0 C: 0 AB: 1 BC: 1 CA: 1 "
            "*MESH_SMOOTHING 1 *MESH_MTLID 0\n}\n";
    text += "*MESH_TVERTLIST {\n*MESH_TVERT 0 0.5 0.5 0\n}\n";
    text += "*MESH_TFACELIST {\n*MESH_TFACE 0 0 0 0\n}\n";
    text += "*MESH_NORMALS {\n*MESH_FACENORMAL 0 0 0 1\n*MESH_VERTEXNORMAL 0 0 0 1\n"
            "*MESH_VERTEXNORMAL 0 0 0 1\n*MESH_VERTEXNORMAL 0 0 0 1\n}\n";
    return text;
}

std::string example(std::string_view name) {
    return readFile(std::filesystem::path(TESSARIN_EXAMPLES) / name);
}

std::string randomBytes(std::size_t size) {
    std::mt19937 generator(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(byte(generator));
    }
    bytes[0] = 'R'; // no byte-order mark by chance
    return bytes;
}

// The text with CR LF line ends, encoded as UTF-16 with its byte-order mark.
std::string utf16(std::string_view text, bool bigEndian) {
    std::string encoded = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : text) {
        if (c == '\n') {
            encoded += bigEndian ? std::string("\0\r", 2) : std::string("\r\0", 2);
        }
        encoded += bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
    }
    return encoded;
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string repeated(std::string_view text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

std::string withNulLines(std::string_view text) {
    const std::string nulLine = std::string(64, '\0') + "\n";
    std::string result = nulLine + nulLine;
    for (const char c : text) {
        result += c;
        // Lines of NUL bytes between the lines of the header, outside every section.
        if (c == '\n' && result.size() < 200) {
            result += nulLine;
        }
    }
    return result + nulLine + std::string(64, '\0');
}

constexpr std::size_t kMegabyte = std::size_t{1024} * 1024;

struct HostileCase {
    std::string name;
    std::string bytes;
    // An input whose output this one must reproduce exactly, in every kind.
    std::optional<std::string> sameOutputAs{};
    // Whole texts expected of kinds 1, 2 and 3.
    std::array<std::optional<std::string>, 3> exactOutput{};
    // Lines that the output of kind 1 must hold.
    std::vector<std::string> displayListLines{};
    // Also converted through the command line into split indexed arrays, which the dialogue does
    // not offer.
    bool split = false;
};

const std::array<std::optional<std::string>, 3> kEmptyMeshOutput{
    "glBegin(GL_TRIANGLES);\r\nglEnd();",
    "\t//Setting up arrays\r\n\r\n\r\n\r\n\tglDrawArrays( GL_TRIANGLES, 0, 0);\r\n\r\n",
    "\t//Setting up arrays\r\n\r\n\t//Index Array\r\n"};

// All arrays present and none holding an entry.
const std::array<std::optional<std::string>, 3> kEmptyArraysOutput{
    "glBegin(GL_TRIANGLES);\r\nglEnd();",
    "\t//Setting up arrays\r\n\r\n"
    "\tdouble Varray[] = {\r\n\t};\r\n"
    "\t//Use this array if you have SMOOTH SHADING\r\n\tdouble Narray[] = {\r\n\t};\r\n"
    "\t//Texture array\r\n\tdouble TCarray[] = {\r\n\t};\r\n"
    "\r\n\r\n"
    "\tglEnableClientState(GL_VERTEX_ARRAY);\r\n\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);\r\n"
    "\tglEnableClientState(GL_NORMAL_ARRAY);\r\n\tglNormalPointer( GL_DOUBLE, 0, Narray);\r\n"
    "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);\r\n"
    "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);\r\n"
    "\tglDrawArrays( GL_TRIANGLES, 0, 0);\r\n\r\n",
    "\t//Setting up arrays\r\n\r\n\t//Index Array\r\n"
    "\tGLubyte Farray[] = {\r\n\t};\r\n"
    "\t//Vertex Array\r\n"
    "\tdouble Varray[] = {\r\n\t};\r\n"
    "\t//Use this array if you have FLAT SHADING\r\n\tdouble Narray[] = {\r\n\t};\r\n"
    "\t//Use this array if you have SMOOTH SHADING\r\n\tdouble VNarray[] = {\r\n\t};\r\n"
    "\t//Texture Coordinate array\r\n\tdouble TCarray[] = {\r\n\t};\r\n"
    " \r\n\r\n"
    "\tglEnableClientState(GL_VERTEX_ARRAY);\r\n\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);\r\n"
    "\tglEnableClientState(GL_NORMAL_ARRAY);\r\n\tglNormalPointer( GL_DOUBLE, 0, VNarray);\r\n"
    "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);\r\n"
    "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);\r\n"
    "\tglDrawElements( GL_TRIANGLES,0,GL_UNSIGNED_BYTE, Farray);\r\n\r\n"};

// Entry indices and corner indices before, beyond and far beyond their arrays.
std::string indicesOutsideTheirArrays() {
    std::string text(kTriangle);
    for (const auto& [from, to] :
         std::initializer_list<std::pair<std::string_view, std::string_view>>{
             {"*MESH_VERTEX 1 1", "*MESH_VERTEX 3 1"},
             {"*MESH_VERTEX 2 0", "*MESH_VERTEX -1 0"},
             {"A: 0 B: 1 C: 2", "A: 7 B: -1 C: 2147483647"},
             {"*MESH_NUMTVFACES 1", "*MESH_NUMTVFACES 2"},
             {"*MESH_TFACE 0 0 1 2", "*MESH_TFACE 5 0 1 2\n*MESH_TFACE 0 9 -4 2"},
             {"*MESH_TVERT 2 0", "*MESH_TVERT -2147483648 0"},
             {"*MESH_FACENORMAL 0", "*MESH_FACENORMAL 4"}}) {
        text = replaced(text, from, to);
    }
    return text;
}

std::vector<HostileCase> hostileCases() {
    const std::string cube = example("cube.ase");
    const std::string triangle(kTriangle);
    std::vector<HostileCase> cases;
    cases.push_back({.name = "EmptyFile", .bytes = "", .exactOutput = kEmptyMeshOutput});
    cases.push_back(
        {.name = "RandomBytes", .bytes = randomBytes(256 * std::size_t{1024}), .sameOutputAs = ""});
    cases.push_back(
        {.name = "Utf16LittleEndian", .bytes = utf16(cube, false), .sameOutputAs = cube});
    cases.push_back(
        {.name = "Utf16BigEndian", .bytes = utf16(triangle, true), .sameOutputAs = triangle});
    cases.push_back({.name = "CountsOfZero",
                     .bytes = allSectionsWithCounts("0"),
                     .exactOutput = kEmptyArraysOutput});
    cases.push_back({.name = "CountsOfMinusOne",
                     .bytes = allSectionsWithCounts("-1"),
                     .exactOutput = kEmptyArraysOutput});
    cases.push_back({.name = "CountsOfInt32Max", .bytes = allSectionsWithCounts("2147483647")});
    // Beyond the 32-bit range a count saturates, so it reads like the largest count.
    cases.push_back({.name = "CountsBeyondInt32",
                     .bytes = allSectionsWithCounts("99999999999"),
                     .sameOutputAs = allSectionsWithCounts("2147483647")});
    // Entries whose own index lies outside are skipped; corners outside read as zeros.
    cases.push_back({.name = "IndicesOutsideTheirArrays",
                     .bytes = indicesOutsideTheirArrays(),
                     .exactOutput = {"glBegin(GL_TRIANGLES);\r\n\t//face number 1\r\n" +
                                     repeated("\tglNormal3f(0.,1.,0.);\r\n"
                                              "\tglTexCoord2f(0.,0.);\tglVertex3f(0.,0.,0.);\r\n",
                                              3) +
                                     "glEnd();"}});
    cases.push_back({.name = "CountsGivenAgainAfterTheirLists",
                     .bytes = triangle +
                              "*MESH_NUMVERTEX 2147483647\n*MESH_NUMFACES 2147483647\n"
                              "*MESH_NUMTVERTEX 2147483647\n*MESH_NUMTVFACES 2147483647\n"});
    // The later object's lists replace the earlier ones, but it has no normals or texture
    // sections: those stay from the smaller first object while the face count grows.
    cases.push_back({.name = "SmallObjectThenLargerObject", .bytes = triangle + cube});
    cases.push_back({.name = "LargeObjectThenSmallerObject", .bytes = cube + triangle});
    cases.push_back(
        {.name = "TextureFacesFewerThanFaces",
         .bytes =
             replaced(replaced(triangle, "*MESH_NUMFACES 1", "*MESH_NUMFACES 2"), "*MESH_MTLID 0\n",
                      "*MESH_MTLID 0\n*MESH_FACE 1: A: 2 B: 1 "
                      "C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n")});
    // A word the main loop ignores, however long, changes nothing.
    cases.push_back({.name = "MegabyteWordOutsideSections",
                     .bytes = replaced(cube, "*COMMENT", std::string(kMegabyte, 'w') + " *COMMENT"),
                     .sameOutputAs = cube});
    // However much of it is kept, a megabyte of digits is beyond the range of a float.
    cases.push_back({.name = "MegabyteNumberInVertexList",
                     .bytes = replaced(triangle, "*MESH_VERTEX 1 1",
                                       "*MESH_VERTEX 1 " + std::string(kMegabyte, '1')),
                     .displayListLines = {"\tglVertex3f((1e38f*10),0.,0.);"}});
    // The search for the smoothing word takes every later section with it; the face keeps its
    // corners, and the file holds no normals or texture any more.
    cases.push_back({.name = "FaceLineWithoutSmoothing",
                     .bytes = replaced(triangle, "*MESH_SMOOTHING 1 *MESH_MTLID 0", ""),
                     .exactOutput = {"glBegin(GL_TRIANGLES);\r\n\t//face number 1\r\n"
                                     "\tglVertex3f(0.,0.,0.);\r\n\tglVertex3f(1.,0.,0.);\r\n"
                                     "\tglVertex3f(0.,0.5,-1.);\r\nglEnd();"}});
    cases.push_back(
        {.name = "FaceLinesWithoutSmoothingInLargeFile",
         .bytes = replaced(example("sphere.ase"), "*MESH_SMOOTHING", "*MESH_SMOOTHIN")});
    // (x, y, z) becomes (x, z, -y) after reading.
    cases.push_back({.name = "NumbersOverflowingAFloat",
                     .bytes = replaced(
                         replaced(triangle, "*MESH_VERTEX 0 0 0 0", "*MESH_VERTEX 0 1e39 2 -1e39"),
                         "*MESH_VERTEX 1 1 0 0", "*MESH_VERTEX 1 1D39 -1E400 1e-50"),
                     .displayListLines = {"\tglVertex3f((1e38f*10),-(1e38f*10),-2.);",
                                          "\tglVertex3f((1e38f*10),0.,(1e38f*10));"}});
    // Every count keyword asks how much text is left: that must cost the same whatever the
    // words, with LF or with CR LF line ends (the pairs are one byte of text each).
    for (const auto& [name, line] : {std::pair{"CountKeywordsOnly", "*MESH_NUMVERTEX 1\n"},
                                     std::pair{"CountKeywordsOnlyCrLf", "*MESH_NUMVERTEX 1\r\n"}}) {
        cases.push_back({.name = name,
                         .bytes = repeated(
                             line, static_cast<int>(8 * kMegabyte / std::string_view(line).size())),
                         .sameOutputAs = "",
                         .exactOutput = kEmptyMeshOutput});
    }
    cases.push_back({.name = "LinesOfNulBytes", .bytes = withNulLines(cube), .sameOutputAs = cube});
    // Every corner a split vertex of its own, with keys chosen to share one slot of a table
    // hashed with a fixed function: each new key would walk a cluster of all the earlier ones.
    cases.push_back({.name = "CornerKeysCollidingInAFixedHash",
                     .bytes = bench::cornerKeyFile(bench::CornerKeys::Colliding, 20000),
                     .split = true});
    cases.push_back({.name = "OnlyNulBytes",
                     .bytes = std::string(64 * std::size_t{1024}, '\0'),
                     .sameOutputAs = ""});
    return cases;
}

// Names the case in test reports instead of dumping its bytes.
void PrintTo(const HostileCase& hostile, std::ostream* out) {
    *out << hostile.name;
}

class HostileInput : public testing::TestWithParam<HostileCase> {};

// Empty when the texts are equal, else where they first differ, with a little of each from there:
// outputs of megabytes are told apart by that, where a line-by-line diff of both would take more
// memory than the machine has.
std::string firstDifference(std::string_view actual, std::string_view expected) {
    if (actual == expected) {
        return "";
    }
    constexpr std::size_t kContext = 60;
    const auto at = static_cast<std::size_t>(
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first -
        actual.begin());
    return "texts of " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
           " bytes differ from byte " + std::to_string(at) + ": \"" +
           std::string(actual.substr(at, kContext)) + "\" against \"" +
           std::string(expected.substr(at, kContext)) + "\"";
}

// The split indexed arrays of the bytes, converted in memory as the command line converts them.
std::string convertSplit(std::string_view bytes) {
    Mesh mesh;
    TextSource source(bytes, TextSource::kDefaultChunkSize);
    readMesh(source, mesh);
    std::string output;
    SourceSink sink(output);
    LayoutOptions options;
    options.splitVertices = true;
    writeIndexedArrays(mesh, sink, options);
    sink.finish();
    return output;
}

void expectSplitThroughTheCommandLine(const std::string& bytes) {
    SCOPED_TRACE("-k 3 --split");
    const TempDir folder;
    const ConversionRun run = runCommandLine(folder.path(), bytes, {"-k", "3", "--split"});
    expectCommandLineEnd(run);
    expectBoundedMemory(run, bytes.size());
    testing::Test::RecordProperty("peakResidentKiBSplit", std::to_string(run.peakResidentKiB));
    ASSERT_TRUE(run.output.has_value());
    EXPECT_EQ(findTextFault(*run.output, OutputKind::IndexedVertexArray, bytes.size()), "");
    EXPECT_EQ(firstDifference(*run.output, convertSplit(bytes)), "");
}

TEST_P(HostileInput, EndsNormallyWithTheOutputTheLimitsCallFor) {
    const HostileCase& hostile = GetParam();
    for (const OutputKind kind : kAllOutputKinds) {
        const int kindNumber = static_cast<int>(kind);
        SCOPED_TRACE("kind " + std::to_string(kindNumber));
        const TempDir folder;
        const ConversionRun run = runConversion(folder.path(), hostile.bytes, kindNumber);
        expectOrderlyEnd(run);
        expectBoundedMemory(run, hostile.bytes.size());
        RecordProperty("peakResidentKiBKind" + std::to_string(kindNumber),
                       std::to_string(run.peakResidentKiB));
        EXPECT_EQ(run.process.standardOutput.find("Error"), std::string::npos)
            << run.process.standardOutput;
        ASSERT_TRUE(run.output.has_value());
        const std::string& output = *run.output;
        EXPECT_EQ(findTextFault(output, kind, hostile.bytes.size()), "");
        // The file holds the whole conversion, nothing lost on the way to the disk.
        EXPECT_EQ(firstDifference(output,
                                  convertBytes(hostile.bytes, kind, TextSource::kDefaultChunkSize)),
                  "");
        if (hostile.sameOutputAs) {
            EXPECT_EQ(output,
                      convertBytes(*hostile.sameOutputAs, kind, TextSource::kDefaultChunkSize));
        }
        const auto& exact = hostile.exactOutput[static_cast<std::size_t>(kindNumber - 1)];
        if (exact) {
            EXPECT_EQ(output, *exact);
        }
        if (kind == OutputKind::DisplayList) {
            for (const std::string& line : hostile.displayListLines) {
                EXPECT_NE(output.find(line + "\r\n"), std::string::npos) << line;
            }
        }
    }
    if (hostile.split) {
        expectSplitThroughTheCommandLine(hostile.bytes);
    }
}

// Every combination of the writer options the fuzz target draws (split, float, flip-v, wrap,
// bytes) on every hostile input, in memory through the core: the text keeps its frame, its
// characters and its bounded length whatever the options.
TEST_P(HostileInput, EveryWriterOptionKeepsTheTextSound) {
    const HostileCase& hostile = GetParam();
    for (unsigned choice = 0; choice < 32; ++choice) {
        // The bytes bit (16) without the wrap bit (8) picks what the choice without it does.
        if ((choice & 24U) == 16U) {
            continue;
        }
        std::string bytes = hostile.bytes;
        // The fuzz target reads its options from the last byte; a blank there changes nothing
        // the reader sees but where the last word ends.
        bytes += ' ';
        bytes.back() = static_cast<char>(choice | 0x20U);
        for (const OutputKind kind : kAllOutputKinds) {
            SCOPED_TRACE("options " + std::to_string(choice) + ", kind " +
                         std::to_string(static_cast<int>(kind)));
            const Plan request = planFor(bytes, kind);
            const std::string output = convertBytes(bytes, request, TextSource::kDefaultChunkSize);
            EXPECT_EQ(findTextFault(output, request, bytes.size()), "");
        }
    }
}

// The mesh exactly, as bytes: each count, then each array's presence and entries.
template <typename T>
void appendArray(std::string& digest, const std::optional<std::vector<T>>& array) {
    digest += array ? "+" + std::to_string(array->size()) : std::string("-");
    if (array && !array->empty()) {
        digest.append(reinterpret_cast<const char*>(array->data()), array->size() * sizeof(T));
    }
}

std::string meshBytes(const Mesh& mesh) {
    std::string digest = std::to_string(mesh.numFaces) + " " + std::to_string(mesh.numVertices) +
                         " " + std::to_string(mesh.numTexFaces) + " " +
                         std::to_string(mesh.numTexVertices);
    appendArray(digest, mesh.vertices);
    appendArray(digest, mesh.faces);
    appendArray(digest, mesh.faceNormals);
    appendArray(digest, mesh.texVertices);
    appendArray(digest, mesh.texFaces);
    appendArray(digest, mesh.cornerNormals);
    return digest;
}

// The mesh and the counts of the report that the threads read, against one thread.
TEST_P(HostileInput, ThreadsReadTheMeshOfOneThread) {
    const HostileCase& hostile = GetParam();
    const auto read = [&](const ListJobs& jobs) {
        TextSource source(hostile.bytes);
        Mesh mesh;
        MeshReader reader(source, mesh);
        reader.readListsInSlices(jobs);
        reader.readMesh();
        const ReadReport& report = reader.report();
        return meshBytes(mesh) + " report " + std::to_string(report.clampedCounts) + " " +
               std::to_string(report.skippedEntries) + " " +
               std::to_string(report.cutLists.size()) + " " +
               std::to_string(static_cast<int>(report.readFailed));
    };
    const std::string expected = read(ListJobs{});
    for (const ListJobs& jobs : {ListJobs{2, 1, 1}, ListJobs{3, 97, 1}, ListJobs{8, 0, 1}}) {
        // Compared whole; only the verdict is printed, the meshes may be megabytes.
        EXPECT_TRUE(read(jobs) == expected)
            << jobs.threads << " threads, slices of " << jobs.sliceBytes;
    }
}

// The parallel reading and writing on every hostile input, in memory through the core: the text
// of every kind is that of one thread, through thread counts, slice and range sizes that cut
// small inputs everywhere, and block sizes of the text source.
TEST_P(HostileInput, ThreadsGiveTheTextOfOneThread) {
    const HostileCase& hostile = GetParam();
    // Tiny blocks, slices and ranges for the small inputs only: the large ones would take
    // minutes handing over ranges of a few bytes.
    const bool small = hostile.bytes.size() < 64 * std::size_t{1024};
    const std::vector<ParallelChoice> choices =
        small ? std::vector<ParallelChoice>{{2, 1, 1},
                                            {3, 7, 2},
                                            {8, 61, 5},
                                            {3, 4096, 1000},
                                            {8, 0, 0}}
              : std::vector<ParallelChoice>{{2, 4093, 1009}, {3, 65537, 4099}, {8, 0, 0}};
    for (const std::size_t chunkSize :
         {small ? std::size_t{7} : TextSource::kDefaultChunkSize, TextSource::kDefaultChunkSize}) {
        for (const OutputKind kind : kAllOutputKinds) {
            for (const ParallelChoice& choice : choices) {
                Plan request = classicPlan(kind);
                request.emit.writer.splitVertices =
                    kind == OutputKind::IndexedVertexArray && hostile.split;
                EXPECT_EQ(findParallelFault(hostile.bytes, request, choice, chunkSize), "")
                    << "kind " << static_cast<int>(kind) << ", chunk " << chunkSize;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileInput, testing::ValuesIn(hostileCases()),
                         [](const testing::TestParamInfo<HostileCase>& param) {
                             return param.param.name;
                         });

// A file cut short anywhere, as a broken download leaves it: the program still ends normally
// and writes what the part it got describes. The kind changes with the offset.
void expectEveryCutEndsNormally(std::string_view fileName, std::size_t step) {
    const std::string whole = example(fileName);
    const TempDir folder;
    for (std::size_t length = 0; length <= whole.size(); length += step) {
        const std::string_view part = std::string_view(whole).substr(0, length);
        const auto kind = kAllOutputKinds[length % kAllOutputKinds.size()];
        SCOPED_TRACE(std::string(fileName) + " cut at " + std::to_string(length));
        std::filesystem::remove(folder / kOutputName);
        const ConversionRun run = runConversion(folder.path(), part, static_cast<int>(kind));
        expectOrderlyEnd(run);
        ASSERT_TRUE(run.output.has_value());
        EXPECT_EQ(*run.output, convertBytes(part, kind, TextSource::kDefaultChunkSize));
        EXPECT_EQ(findTextFault(*run.output, kind, length), "");
        if (testing::Test::HasFailure()) {
            return; // one cut that fails tells enough
        }
    }
}

TEST(TruncatedFile, EveryCutOfASmallExampleEndsNormally) {
    expectEveryCutEndsNormally("cube.ase", 1);
}

TEST(TruncatedFile, CutsAllThroughALargerExampleEndNormally) {
    expectEveryCutEndsNormally("positions_only.ase", 31);
}

// In memory, every cut of a complete example in every kind and through blocks of every size
// gives sound text: the sanitizer build watches every read.
TEST(TruncatedFile, EveryCutConvertsInMemoryThroughAnyBlockSize) {
    const std::string whole = example("cube.ase");
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        const std::string_view part = std::string_view(whole).substr(0, length);
        for (const OutputKind kind : kAllOutputKinds) {
            const std::string expected = convertBytes(part, kind, TextSource::kDefaultChunkSize);
            for (const std::size_t chunk : {1U, 2U, 3U, 64U}) {
                SCOPED_TRACE("cut at " + std::to_string(length) + ", kind " +
                             std::to_string(static_cast<int>(kind)) + ", blocks of " +
                             std::to_string(chunk));
                ASSERT_EQ(convertBytes(part, kind, chunk), expected);
            }
            ASSERT_EQ(findTextFault(expected, kind, length), "");
        }
    }
}

} // namespace
} // namespace tessarin::test
