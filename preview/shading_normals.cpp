// Chooses and gathers the normals a kind's generated code sends, as that code does.
#include "preview/shading_normals.h"

#include "preview/mesh_lookup.h"

#include <cmath>
#include <cstdint>

namespace tessarin {
namespace {

// Settles once, per mesh and output kind, where normals come from, then answers lookups face by
// face. The constructor takes the source from normalSourceFor and, for FirstUseVertexNormal alone,
// builds a per-vertex table up front; at() then reads the mesh's arrays, that table, or the plane
// normal its caller passes in. The mesh is held by reference, so it must outlive the object, and
// the table does not follow later changes to it.
constexpr std::int32_t kNoSmoothingGroup = -1;

// An absent or empty face array gives false, which sends the display list kind down its corner
// normal branch.
bool firstFaceHasNoSmoothingGroup(const Mesh& mesh) {
    return mesh.faces && !mesh.faces->empty() && mesh.faces->front().smoothing == kNoSmoothingGroup;
}

// Each vertex takes the corner normal of its first use, walking faces in order and corners a, b,
// c within a face. A vertex no face reaches keeps a zero normal.
std::vector<Vec3f> gatherFirstUseNormals(const Mesh& mesh, std::size_t vertexLimit) {
    std::vector<Vec3f> normals(vertexLimit);
    // A separate flag is needed because a first use may itself supply a zero normal, and that must
    // still block later uses.
    std::vector<std::uint8_t> seen(vertexLimit, 0);
    const std::size_t faceCount = boundedCount(mesh.numFaces, mesh.faces);
    for (std::size_t i = 0; i < faceCount; ++i) {
        const MeshFace& face = (*mesh.faces)[i];
        const CornerNormals corners = entryOrZero(mesh.cornerNormals, static_cast<std::int64_t>(i));
        const std::int32_t vertices[] = {face.a, face.b, face.c};
        const Vec3f* const cornerNormal[] = {&corners.a, &corners.b, &corners.c};
        for (int k = 0; k < 3; ++k) {
            const std::int32_t v = vertices[k];
            // Only this corner is dropped; the face's other corners still claim their vertices.
            if (v < 0 || static_cast<std::size_t>(v) >= vertexLimit) {
                continue;
            }
            const auto slot = static_cast<std::size_t>(v);
            // With faces (0, 1, 2) and (0, 2, 3), vertices 0 and 2 keep the normals of face 0, and
            // face 1 sets vertex 3 only.
            if (seen[slot] == 0) {
                normals[slot] = *cornerNormal[k];
                seen[slot] = 1;
            }
        }
    }
    return normals;
}

} // namespace

// Worked in doubles so that neither huge nor tiny coordinates overflow or vanish on the way.
Vec3f trianglePlaneNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
    const double abX = double{b.x} - double{a.x};
    const double abY = double{b.y} - double{a.y};
    const double abZ = double{b.z} - double{a.z};
    const double acX = double{c.x} - double{a.x};
    const double acY = double{c.y} - double{a.y};
    const double acZ = double{c.z} - double{a.z};
    // Cross product of ab and ac: (0,0,0), (1,0,0), (0,1,0) gives (0, 0, 1), facing the side that
    // sees them counter-clockwise.
    const double x = abY * acZ - abZ * acY;
    const double y = abZ * acX - abX * acZ;
    const double z = abX * acY - abY * acX;
    const double length = std::sqrt(x * x + y * y + z * z);
    // Written as a negated comparison so that a NaN length is caught along with zero.
    if (!(length > 0.0) || !std::isfinite(length)) {
        return {};
    }
    return {static_cast<float>(x / length), static_cast<float>(y / length),
            static_cast<float>(z / length)};
}

NormalSource normalSourceFor(const Mesh& mesh, OutputKind kind) {
    switch (kind) {
    case OutputKind::DisplayList:
        // The first face decides for the whole mesh, even where later faces differ in smoothing.
        if (firstFaceHasNoSmoothingGroup(mesh)) {
            return mesh.faceNormals ? NormalSource::FaceNormal : NormalSource::TrianglePlane;
        }
        return mesh.cornerNormals ? NormalSource::CornerNormals : NormalSource::TrianglePlane;
    case OutputKind::VertexArray:
        return mesh.hasNormals() ? NormalSource::CornerNormals : NormalSource::TrianglePlane;
    case OutputKind::IndexedVertexArray:
        return mesh.hasNormals() ? NormalSource::FirstUseVertexNormal : NormalSource::TrianglePlane;
    }
    // Reached only by a kind outside the three cases.
    return NormalSource::TrianglePlane;
}

ShadingNormals::ShadingNormals(const Mesh& mesh, OutputKind kind, std::size_t vertexLimit)
    : mesh_(mesh), source_(normalSourceFor(mesh, kind)) {
    if (source_ == NormalSource::FirstUseVertexNormal) {
        firstUseNormals_ = gatherFirstUseNormals(mesh, vertexLimit);
    }
}

Vec3f ShadingNormals::vertexNormal(std::int32_t vertex) const {
    // For any other source the table is empty, so every index would read as zero here.
    if (vertex < 0 || static_cast<std::size_t>(vertex) >= firstUseNormals_.size()) {
        return {};
    }
    return firstUseNormals_[static_cast<std::size_t>(vertex)];
}

CornerNormals ShadingNormals::at(std::size_t faceIndex, const MeshFace& face,
                                 const Vec3f& planeNormal) const {
    const auto index = static_cast<std::int64_t>(faceIndex);
    switch (source_) {
    case NormalSource::FaceNormal: {
        const Vec3f normal = entryOrZero(mesh_.faceNormals, index);
        return {normal, normal, normal};
    }
    case NormalSource::CornerNormals:
        return entryOrZero(mesh_.cornerNormals, index);
    case NormalSource::FirstUseVertexNormal:
        return {vertexNormal(face.a), vertexNormal(face.b), vertexNormal(face.c)};
    case NormalSource::TrianglePlane:
        break;
    }
    return {planeNormal, planeNormal, planeNormal};
}

} // namespace tessarin
