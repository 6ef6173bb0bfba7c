// The preview draws what OpenGL draws: the preview of each model against the picture a real
// OpenGL (OSMesa) draws of the generated code, through the very same orthographic camera (the
// preview's own fit, as glOrtho bounds) and the same turn, in both views of the preview.
#include "preview/preview_renderer.h"
#include "preview/view_camera.h"
#include "reader/mesh_reader.h"
#include "reader/text_source.h"
#include "tests/gl/gl_drawing.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::test {
namespace {

// A model the OpenGL tests convert, its file, and the fragment of each kind built of it.
struct ModelFile {
    const char* name;
    const char* path;
    std::array<HostDrawing, 3> fragments; // kinds 1, 2 and 3
};

constexpr ModelFile kModelFiles[] = {
#include "gl_model_files.inc"
};

constexpr int kViewSize = 256;
// Share of OpenGL's covered pixels that may be covered in one picture only, all of them on
// OpenGL's outline. Measured: at most one pixel in a view (of some 13000 to 53000 covered); the
// OpenGL camera moved by an eighth of a pixel gives up to 0.6%, by half a pixel 0.4% to 1.3%.
constexpr double kTolerance = 0.001;

// A preview view and the same turn as the OpenGL host applies it: glRotated(tilt, 1, 0, 0),
// then glRotated(turn, 0, 1, 0).
struct ViewTurn {
    PreviewView view;
    const char* name;
    double tiltDegrees;
    double turnDegrees;
};

constexpr ViewTurn kViews[] = {
    {PreviewView::Front, "front view", 0, 0},
    {PreviewView::ThreeQuarter, "three-quarter view", 30, -45},
};

// Where a picture is covered, row by row from the top.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> covered;

    bool at(int x, int y) const {
        return covered[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] != 0;
    }
    long count() const { return static_cast<long>(std::count(covered.begin(), covered.end(), 1)); }
};

Coverage coverageOf(const GreyMap& silhouette) {
    Coverage coverage{silhouette.width, silhouette.height, {}};
    for (const std::uint8_t pixel : silhouette.pixels) {
        coverage.covered.push_back(pixel > 127 ? 1 : 0);
    }
    return coverage;
}

// One view of a preview drawn on a black background: whatever is not black is covered (a
// surface gets at least the ambient share of its colour).
Coverage previewCoverage(const Image& image, int left, int width) {
    Coverage coverage{width, image.height, {}};
    for (int y = 0; y < image.height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const std::size_t at =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                 static_cast<std::size_t>(x)) *
                4;
            const bool covered =
                image.rgba[at] != 0 || image.rgba[at + 1] != 0 || image.rgba[at + 2] != 0;
            coverage.covered.push_back(covered ? 1 : 0);
        }
    }
    return coverage;
}

Mesh readModel(const std::string& path) {
    const std::string bytes = readFile(path);
    TextSource source(bytes);
    Mesh mesh;
    readMesh(source, mesh);
    return mesh;
}

// The faces the preview draws and the vertices they use, for the test models: every corner
// indexes a vertex the file holds, within its count, so every kind draws them all.
struct DrawnFaces {
    std::size_t count = 0;
    bool cornersInRange = true;
};

DrawnFaces drawnFaces(const Mesh& mesh) {
    DrawnFaces drawn;
    if (!mesh.faces || !mesh.vertices) {
        return drawn;
    }
    drawn.count = std::min(mesh.faces->size(), static_cast<std::size_t>(mesh.numFaces));
    const auto vertexCount =
        std::min(mesh.vertices->size(), static_cast<std::size_t>(mesh.numVertices));
    for (std::size_t i = 0; i < drawn.count; ++i) {
        const MeshFace& face = (*mesh.faces)[i];
        for (const std::int32_t corner : {face.a, face.b, face.c}) {
            drawn.cornersInRange = drawn.cornersInRange && corner >= 0 &&
                                   static_cast<std::size_t>(corner) < vertexCount;
        }
    }
    return drawn;
}

// The preview's camera for a view: the box, in view space, of every drawn corner, fitted.
OrthoBounds previewCamera(const Mesh& mesh, std::size_t faces, PreviewView view) {
    const ViewOrientation orientation = orientationOf(view);
    ViewBox box;
    for (std::size_t i = 0; i < faces; ++i) {
        const MeshFace& face = (*mesh.faces)[i];
        for (const std::int32_t corner : {face.a, face.b, face.c}) {
            const Vec3f& p = (*mesh.vertices)[static_cast<std::size_t>(corner)];
            box.add(orientation.apply(
                {static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z)}));
        }
    }
    return ViewFit(box, kViewSize, kViewSize).glOrthoBounds();
}

// Numbers as the shortest text that reads back as the same double, joined by commas.
std::string numberList(std::initializer_list<double> numbers) {
    std::string text;
    for (const double number : numbers) {
        char digits[64];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
        EXPECT_EQ(error, std::errc());
        if (!text.empty()) {
            text += ',';
        }
        text.append(digits, end);
    }
    return text;
}

// What the OpenGL host drew of its fragment through one camera.
struct GlDrawing {
    long triangles = -1;
    long clipped = -1;
    Coverage silhouette;
};

std::optional<GlDrawing> drawWithOpenGl(const HostDrawing& fragment, const ViewTurn& turn,
                                        const OrthoBounds& camera) {
    const TempDir dir;
    const std::optional<std::string> summary =
        writeReport(fragment, dir.path(),
                    {"--size", std::to_string(kViewSize), "--view",
                     numberList({turn.tiltDegrees, turn.turnDegrees}), "--ortho",
                     numberList({camera.left, camera.right, camera.bottom, camera.top,
                                 camera.nearPlane, camera.farPlane})});
    if (!summary) {
        return std::nullopt;
    }
    const std::optional<GreyMap> silhouette = readGreyMap(dir / "silhouette.pgm");
    if (!silhouette || silhouette->width != kViewSize || silhouette->height != kViewSize) {
        ADD_FAILURE() << commandOf(fragment) << " wrote no readable silhouette of the right size";
        return std::nullopt;
    }
    return GlDrawing{summaryNumber(*summary, "triangles"), summaryNumber(*summary, "clipped"),
                     coverageOf(*silhouette)};
}

// True when the 3 x 3 pixels around (x, y) hold both covered and uncovered ones.
bool onAnEdge(const Coverage& coverage, int x, int y) {
    const bool centre = coverage.at(x, y);
    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, coverage.height - 1); ++ny) {
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, coverage.width - 1); ++nx) {
            if (coverage.at(nx, ny) != centre) {
                return true;
            }
        }
    }
    return false;
}

struct Difference {
    long differing = 0;     // pixels covered in one picture only
    long awayFromEdges = 0; // of those, the ones off the reference's outline
};

Difference differenceOf(const Coverage& reference, const Coverage& other) {
    Difference difference;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            if (reference.at(x, y) != other.at(x, y)) {
                ++difference.differing;
                difference.awayFromEdges += onAnEdge(reference, x, y) ? 0 : 1;
            }
        }
    }
    return difference;
}

// A model and the kinds whose code is compared with its preview. The silhouette does not depend
// on the kind, so most models are compared in one kind, spread over the three.
struct ParityCase {
    const char* model;
    std::vector<int> kinds;
};

void PrintTo(const ParityCase& parity, std::ostream* out) {
    *out << parity.model;
}

const ModelFile* modelFileNamed(std::string_view name) {
    for (const ModelFile& model : kModelFiles) {
        if (model.name == name) {
            return &model;
        }
    }
    return nullptr;
}

class PreviewParity : public ::testing::TestWithParam<ParityCase> {};

TEST_P(PreviewParity, PreviewSilhouetteEqualsOpenGlThroughTheSameCamera) {
    const ModelFile* model = modelFileNamed(GetParam().model);
    ASSERT_NE(model, nullptr) << "no model " << GetParam().model << " among the OpenGL models";
    const Mesh mesh = readModel(model->path);
    const DrawnFaces drawn = drawnFaces(mesh);
    ASSERT_GT(drawn.count, 0u);
    ASSERT_TRUE(drawn.cornersInRange) << "the camera below is fitted to in-range corners only";
    for (const int kind : GetParam().kinds) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const HostDrawing& fragment = model->fragments[static_cast<std::size_t>(kind - 1)];
        ASSERT_TRUE(fragment.built()) << "no OpenGL fragment built for this kind";
        PreviewOptions options;
        options.viewWidth = kViewSize;
        options.viewHeight = kViewSize;
        options.background = {0, 0, 0};
        const Image preview = renderPreview(mesh, static_cast<OutputKind>(kind), options);
        for (std::size_t side = 0; side < std::size(kViews); ++side) {
            const ViewTurn& turn = kViews[side];
            SCOPED_TRACE(turn.name);
            const OrthoBounds camera = previewCamera(mesh, drawn.count, turn.view);
            const std::optional<GlDrawing> gl = drawWithOpenGl(fragment, turn, camera);
            if (!gl) {
                continue;
            }
            EXPECT_EQ(gl->triangles, static_cast<long>(drawn.count));
            EXPECT_EQ(gl->clipped, 0) << "the preview's camera cuts the model in OpenGL";
            const long covered = gl->silhouette.count();
            ASSERT_GT(covered, kViewSize * kViewSize / 50) << "OpenGL drew hardly anything";
            const Coverage ours =
                previewCoverage(preview, static_cast<int>(side) * kViewSize, kViewSize);
            const Difference difference = differenceOf(gl->silhouette, ours);
            EXPECT_EQ(difference.awayFromEdges, 0)
                << "pixels covered in one picture only, off OpenGL's outline";
            EXPECT_LE(difference.differing,
                      static_cast<long>(kTolerance * static_cast<double>(covered)))
                << "of " << covered << " covered pixels";
        }
    }
}

const ParityCase kParityCases[] = {
    {"cube", {1}},
    {"flat_first_face", {2}},
    {"no_normals", {3}},
    {"positions_only", {1}},
    {"shuffled_indices", {2}},
    {"sphere", {3}},
    {"sphere_600_vertices", {1}},
    {"torus_crlf", {2}},
    {"two_objects", {3}},
    {"worked_example", {1}},
    {"made_cone", {2}},
    {"made_sphere", {1, 2, 3}},
    {"made_wall_400", {3}},
    {"made_wall_66049", {2}},
};

INSTANTIATE_TEST_SUITE_P(Models, PreviewParity, ::testing::ValuesIn(kParityCases),
                         [](const ::testing::TestParamInfo<ParityCase>& param) {
                             return std::string(param.param.model);
                         });

} // namespace
} // namespace tessarin::test
