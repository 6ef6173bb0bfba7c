// The long runs of a layout formatted in ranges on several threads: the same bytes as one thread
// for every kind, option, target, thread count and range size, on whole meshes and on meshes
// whose counts and arrays disagree.
#include "tests/support/temp_dir.h"
#include "tests/support/test_meshes.h"
#include "tests/writer/writer_fixtures.h"
#include "writer/material_constants.h"
#include "writer/parallel_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessarin::test {
namespace {

std::string written(const Mesh& mesh, OutputKind kind, const LayoutOptions& options,
                    std::string* header = nullptr,
                    const std::optional<Placement>& placement = std::nullopt) {
    std::string text;
    SourceSink sink(text);
    if (options.lfLineEnds) {
        sink.useLineFeeds();
    }
    if (header != nullptr) {
        SourceSink headerSink(*header);
        if (options.lfLineEnds) {
            headerSink.useLineFeeds();
        }
        writeLayout(mesh, kind, options, sink, &headerSink, placement);
        headerSink.finish();
    } else {
        writeLayout(mesh, kind, options, sink, nullptr, placement);
    }
    sink.finish();
    return text;
}

struct NamedOptions {
    std::string name;
    OutputKind kind;
    LayoutOptions options;
    std::optional<Placement> placement = std::nullopt;
};

const ObjectMaterial kGroupedMaterial = {nullptr,
                                         {{0, 3, 0, {1, 0, 0}, 1},
                                          {3, 0, 1, {0, 1, 0}, 1},
                                          {3, 5, 2, {0, 0, 1}, 0.5F},
                                          {8, 1000, 3, {1, 1, 0}, 0.25F},
                                          {2000, 10, 4, {0, 1, 1}, 1}}};

std::vector<NamedOptions> optionCases() {
    std::vector<NamedOptions> cases;
    for (const OutputKind kind :
         {OutputKind::DisplayList, OutputKind::VertexArray, OutputKind::IndexedVertexArray}) {
        const std::string kindName = "kind " + std::to_string(static_cast<int>(kind));
        cases.push_back({kindName, kind, {}});
        LayoutOptions every;
        every.floatNumbers = true;
        every.flipV = true;
        every.lfLineEnds = true;
        every.wrapName = "drawMesh";
        every.splitVertices = kind == OutputKind::IndexedVertexArray;
        cases.push_back({kindName + " float flip-v lf wrap placed split", kind, every,
                         Placement{{0.5F, 0, -1}, 0.25F, {}}});
        LayoutOptions split;
        split.splitVertices = kind == OutputKind::IndexedVertexArray;
        split.vertexColors = true;
        cases.push_back({kindName + " split colours", kind, split});
        // Face groups in their colours: kind 1 sets a group's colour inside whichever range
        // holds its first face, so the groups start at faces that ranges of 1, 7 and 1000 faces
        // cut apart, one of them empty and one past the faces.
        LayoutOptions grouped;
        grouped.material = &kGroupedMaterial;
        cases.push_back({kindName + " groups", kind, grouped});
        if (kind == OutputKind::DisplayList) {
            continue;
        }
        for (const Target target : {Target::Gl33, Target::Gles3, Target::Data}) {
            LayoutOptions unit;
            unit.wrapName = "drawMesh";
            unit.target = target;
            unit.splitVertices = kind == OutputKind::IndexedVertexArray;
            unit.headerName = "mesh.h";
            cases.push_back(
                {kindName + " target " + std::to_string(static_cast<int>(target)), kind, unit});
        }
    }
    return cases;
}

// Test meshes, and forms of them whose counts and arrays disagree as hostile files leave them.
std::vector<std::pair<std::string, Mesh>> meshes() {
    std::vector<std::pair<std::string, Mesh>> result;
    for (const char* name : {"sphere", "wall_400", "box_sides_apart", "cone"}) {
        result.emplace_back(name, *makeTestMesh(name));
    }
    // Counts beyond the arrays, corners outside the vertices.
    std::vector<MeshFace> faces = result[0].second.faces.value_or(std::vector<MeshFace>{});
    faces.at(5).a = 100000;
    faces.at(6).b = -3;
    Mesh longCounts = result[0].second;
    longCounts.faces = faces;
    longCounts.numFaces += 37;
    longCounts.numVertices += 11;
    result.emplace_back("counts beyond the arrays", longCounts);
    // Counts below the arrays, fewer texture faces than faces.
    std::vector<TexFace> texFaces = result[1].second.texFaces.value_or(std::vector<TexFace>{});
    texFaces.resize(20);
    Mesh shortCounts = result[1].second;
    shortCounts.texFaces = texFaces;
    shortCounts.numFaces -= 50;
    shortCounts.numVertices -= 7;
    result.emplace_back("counts below the arrays, few texture faces", shortCounts);
    return result;
}

// Thread counts with range sizes from one element to the default.
constexpr TextJobs kJobs[] = {{2, 1}, {3, 7}, {8, 2}, {8, 0}, {3, 1000}};

TEST(ParallelText, GivesTheBytesOfOneThreadForEveryKindOptionAndTarget) {
    const std::vector<NamedOptions> cases = optionCases();
    for (const auto& [meshName, mesh] : meshes()) {
        for (const NamedOptions& named : cases) {
            SCOPED_TRACE(meshName + ", " + named.name);
            LayoutOptions single = named.options;
            single.jobs.threads = 1;
            std::string expectedHeader;
            const std::string expected =
                written(mesh, named.kind, single, &expectedHeader, named.placement);
            for (const TextJobs jobs : kJobs) {
                SCOPED_TRACE(std::to_string(jobs.threads) + " threads, ranges of " +
                             std::to_string(jobs.elementsPerRange));
                LayoutOptions parallel = named.options;
                parallel.jobs = jobs;
                std::string header;
                ASSERT_EQ(written(mesh, named.kind, parallel, &header, named.placement), expected);
                ASSERT_EQ(header, expectedHeader);
            }
        }
    }
}

// Into a file, each thread writes its ranges at their places; a file opened for appending is
// written in order instead. Either way the file holds the bytes of one thread, after what was
// written before.
TEST(ParallelText, WritesAFileAtPlacesAsOneThreadWritesIt) {
    const Mesh sphere = *makeTestMesh("sphere");
    for (const OutputKind kind :
         {OutputKind::DisplayList, OutputKind::VertexArray, OutputKind::IndexedVertexArray}) {
        LayoutOptions single;
        single.jobs.threads = 1;
        const std::string expected = "before\r\n" + written(sphere, kind, single);
        for (const bool append : {false, true}) {
            for (const TextJobs jobs : kJobs) {
                SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ", " +
                             std::to_string(jobs.threads) + " threads, ranges of " +
                             std::to_string(jobs.elementsPerRange) + (append ? ", append" : ""));
                const TempDir folder;
                const std::string path = (folder / "out.cpp").string();
                const int fd = ::open(path.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | (append ? O_APPEND : 0), 0600);
                ASSERT_GE(fd, 0);
                {
                    SourceSink sink(fd);
                    sink.putText("before\n");
                    LayoutOptions options;
                    options.jobs = jobs;
                    writeLayout(sphere, kind, options, sink);
                    EXPECT_TRUE(sink.finish());
                }
                ::close(fd);
                EXPECT_TRUE(readFile(path) == expected);
            }
        }
    }
}

// Ranges are stored in order however their threads finish: a run of many small ranges, each
// element naming its index, comes out as one thread writes it.
TEST(ParallelText, StoresRangesInOrder) {
    const auto putRange = [](SourceSink& out, std::int64_t first, std::int64_t end) {
        for (std::int64_t i = first; i < end; ++i) {
            out.putInt64(i);
            out.putText(i % 3 == 0 ? "\n" : ",");
        }
    };
    std::string expected;
    {
        SourceSink sink(expected);
        putRange(sink, 0, 20000);
        sink.finish();
    }
    for (const bool lineFeeds : {false, true}) {
        std::string expectedHere = expected;
        if (lineFeeds) {
            std::string plain;
            SourceSink sink(plain);
            sink.useLineFeeds();
            putRange(sink, 0, 20000);
            sink.finish();
            expectedHere = plain;
        }
        for (const int threads : {2, 3, 8}) {
            std::string text;
            SourceSink sink(text);
            if (lineFeeds) {
                sink.useLineFeeds();
            }
            sink.putText("start\n");
            putInRanges(sink, 20000, TextJobs{threads, 3}, 8, putRange);
            sink.finish();
            EXPECT_EQ(text, (lineFeeds ? "start\n" : "start\r\n") + expectedHere);
        }
    }
}

} // namespace
} // namespace tessarin::test
