// Writes the mesh as immediate-mode calls between glBegin and glEnd.
#include "writer/display_list_writer.h"

#include "mesh/mesh_lookup.h"
#include "mesh/sent_normals.h"
#include "writer/layout_pieces.h"
#include "writer/material_constants.h"
#include "writer/parallel_text.h"
#include "writer/translation_unit.h"

#include <algorithm>
#include <string_view>

namespace tessarin {
namespace {

constexpr std::string_view kBegin = "glBegin(GL_TRIANGLES);\n";
constexpr std::string_view kFaceComment = "\t//face number ";
constexpr std::string_view kLineEnd = "\n";
constexpr std::string_view kNormalCall = "\tglNormal3f(";
constexpr std::string_view kTexCoordCall = "\tglTexCoord2f(";
// The vertex call follows on the same line.
constexpr std::string_view kTexCoordClose = ");";
constexpr std::string_view kVertexCall = "\tglVertex3f(";
constexpr std::string_view kColorCall = "\tglColor3f(";
constexpr std::string_view kEnd = "glEnd();";
// Inside a wrapped unit's function the pair is indented like the calls between them.
constexpr std::string_view kWrappedBegin = "\tglBegin(GL_TRIANGLES);\n";
constexpr std::string_view kWrappedEnd = "\tglEnd();\n";

void putCall(SourceSink& sink, std::string_view call, const Vec3f& v,
             const LayoutOptions& options) {
    sink.putText(call);
    putComponents(sink, v, options);
    sink.putText(kCallClose);
}

void putCorner(const Mesh& mesh, SourceSink& sink, const LayoutOptions& options,
               SentNormals normals, std::int64_t face, int corner) {
    if (normals == SentNormals::FaceNormalOnce && corner == 0) {
        putCall(sink, kNormalCall, entryOrZero(*mesh.faceNormals, face), options);
    }
    if (normals == SentNormals::CornerNormals) {
        putCall(sink, kNormalCall, cornerOf(entryOrZero(*mesh.cornerNormals, face), corner),
                options);
    }
    if (mesh.hasTexture()) {
        const std::int32_t texVertex = cornerOf(entryOrZero(*mesh.texFaces, face), corner);
        sink.putText(kTexCoordCall);
        putTexComponents(sink, entryOrZero(*mesh.texVertices, texVertex), options);
        sink.putText(kTexCoordClose);
    }
    if (writesColors(mesh, options)) {
        putCall(sink, kColorCall, cornerColor(mesh, face, corner), options);
    }
    if (mesh.vertices && mesh.faces) {
        const std::int32_t vertex = cornerOf(entryOrZero(*mesh.faces, face), corner);
        putCall(sink, kVertexCall, entryOrZero(*mesh.vertices, vertex), options);
    }
}

// The first group that starts at or after face: where a range of faces beginning there takes
// up the groups, as the groups before it began in earlier ranges.
std::size_t firstGroupFrom(const LayoutOptions& options, std::int64_t face) {
    const std::vector<DrawGroup>& groups = options.material->groups;
    return static_cast<std::size_t>(
        std::partition_point(groups.begin(), groups.end(),
                             [&](const DrawGroup& group) { return group.firstFace < face; }) -
        groups.begin());
}

// Before the first face of each group, that group's colour; group is the next group to start.
void putColorOfGroupAt(SourceSink& sink, const LayoutOptions& options, std::int64_t face,
                       std::size_t& group) {
    const std::vector<DrawGroup>& groups = options.material->groups;
    while (group < groups.size() && groups[group].firstFace <= face) {
        if (groups[group].firstFace == face && groups[group].faceCount > 0) {
            putGroupColor(sink, groups[group], options);
        }
        ++group;
    }
}

} // namespace

void writeDisplayList(const Mesh& mesh, SourceSink& sink) {
    writeDisplayList(mesh, sink, LayoutOptions{});
}

void writeDisplayList(const Mesh& mesh, SourceSink& sink, const LayoutOptions& options) {
    const bool wrapped = options.wrapped();
    const SentNormals normals = sentNormals(mesh, OutputKind::DisplayList, false);
    if (wrapped) {
        putUnitStart(sink, options);
        putFunctionStart(sink, options);
    }
    sink.putText(wrapped ? kWrappedBegin : kBegin);
    const std::int64_t faceCount = elementCount(mesh.numFaces);
    const bool groupColors = options.material != nullptr && !writesColors(mesh, options);
    // A face's calls take about 640 bytes; face ranges may be formatted by several threads.
    constexpr std::size_t kFaceBytes = 640;
    putInRanges(sink, faceCount, options.jobs, kFaceBytes,
                [&](SourceSink& out, std::int64_t first, std::int64_t end) {
                    std::size_t group = groupColors ? firstGroupFrom(options, first) : 0;
                    for (std::int64_t face = first; face < end; ++face) {
                        if (groupColors) {
                            putColorOfGroupAt(out, options, face, group);
                        }
                        out.putText(kFaceComment);
                        out.putInt64(face + 1);
                        out.putText(kLineEnd);
                        for (int corner = 0; corner < kCornersPerFace; ++corner) {
                            putCorner(mesh, out, options, normals, face, corner);
                        }
                    }
                });
    if (wrapped) {
        sink.putText(kWrappedEnd);
        putFunctionEnd(sink);
    } else {
        sink.putText(kEnd);
    }
}

} // namespace tessarin
