// Writes the mesh as an index array plus per-vertex arrays, drawn with glDrawElements.
#include "writer/indexed_array_writer.h"

#include "writer/layout_pieces.h"
#include "writer/mesh_lookup.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace tessarin {
namespace {

constexpr std::string_view kOpening = "\t//Setting up arrays\n\n";
constexpr std::string_view kIndexComment = "\t//Index Array\n";
constexpr std::string_view kVertexComment = "\t//Vertex Array\n";
constexpr std::string_view kVertexHeader = "\tdouble Varray[] = {\n";
constexpr std::string_view kFlatComment = "\t//Use this array if you have FLAT SHADING\n";
constexpr std::string_view kFlatHeader = "\tdouble Narray[] = {\n";
constexpr std::string_view kSmoothComment = "\t//Use this array if you have SMOOTH SHADING\n";
constexpr std::string_view kSmoothHeader = "\tdouble VNarray[] = {\n";
constexpr std::string_view kTexComment = "\t//Texture Coordinate array\n";
constexpr std::string_view kTexHeader = "\tdouble TCarray[] = {\n";
constexpr std::string_view kBlocksEnd = " \n\n";
constexpr std::string_view kEnableVertices = "\tglEnableClientState(GL_VERTEX_ARRAY);\n";
constexpr std::string_view kVertexPointer = "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);\n";
constexpr std::string_view kEnableNormals = "\tglEnableClientState(GL_NORMAL_ARRAY);\n";
constexpr std::string_view kNormalPointer = "\tglNormalPointer( GL_DOUBLE, 0, VNarray);\n";
constexpr std::string_view kEnableTexCoords = "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);\n";
constexpr std::string_view kTexCoordPointer = "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);\n";
constexpr std::string_view kDrawCall = "\tglDrawElements( GL_TRIANGLES,";

// The index array's element type and the matching draw-call tail, the smallest type that holds
// every index below the vertex count.
struct IndexType {
    std::int64_t maxVertexCount;
    std::string_view header;
    std::string_view drawCallClose;
};

constexpr IndexType kIndexTypes[] = {
    {256, "\tGLubyte Farray[] = {\n", ",GL_UNSIGNED_BYTE, Farray);\n\n"},
    {65536, "\tGLushort Farray[] = {\n", ",GL_UNSIGNED_SHORT, Farray);\n\n"},
    {INT64_MAX, "\tGLuint Farray[] = {\n", ",GL_UNSIGNED_INT, Farray);\n\n"},
};

const IndexType& indexTypeFor(std::int64_t vertexCount) {
    return *std::find_if(std::begin(kIndexTypes), std::end(kIndexTypes),
                         [&](const IndexType& type) { return vertexCount <= type.maxVertexCount; });
}

// The counts the arrays follow, and how many leading vertices any face can reach: the working
// arrays cover only those, so a vertex count far beyond the faces' indices costs no memory.
struct Extent {
    std::int64_t faceCount = 0;
    std::int64_t vertexCount = 0;
    std::int64_t reachedVertexCount = 0;
};

Extent measure(const Mesh& mesh) {
    Extent extent;
    extent.faceCount = elementCount(mesh.numFaces);
    extent.vertexCount = elementCount(mesh.numVertices);
    const std::vector<MeshFace>& faces = *mesh.faces;
    // Faces beyond the face list read as zero faces, which use vertex 0.
    std::int64_t highestIndex = extent.faceCount > std::ssize(faces) ? 0 : -1;
    const std::int64_t listedFaces = std::min<std::int64_t>(extent.faceCount, std::ssize(faces));
    for (std::int64_t i = 0; i < listedFaces; ++i) {
        const MeshFace& face = faces[static_cast<std::size_t>(i)];
        highestIndex = std::max<std::int64_t>({highestIndex, face.a, face.b, face.c});
    }
    extent.reachedVertexCount = std::min(extent.vertexCount, highestIndex + 1);
    return extent;
}

// One value per vertex, gathered from the faces; a vertex no face reaches stays zero.
using PerVertex = std::vector<Vec3f>;

void store(PerVertex& perVertex, std::int32_t vertex, const Vec3f& value) {
    if (vertex >= 0 && static_cast<std::size_t>(vertex) < perVertex.size()) {
        perVertex[static_cast<std::size_t>(vertex)] = value;
    }
}

// Each face's normal at the vertex of its corner c; the last such face wins.
void gatherFlatNormals(const Mesh& mesh, const Extent& extent, PerVertex& perVertex) {
    std::fill(perVertex.begin(), perVertex.end(), Vec3f{});
    for (std::int64_t face = 0; face < extent.faceCount; ++face) {
        store(perVertex, entryOrZero(*mesh.faces, face).c, entryOrZero(*mesh.faceNormals, face));
    }
}

// valueAt(face, corner) at each vertex's first use, in face order and corners a, b, c within a
// face. The walk runs backwards, so the earliest use is the one stored last.
template <typename ValueAt>
void gatherFirstUse(const Mesh& mesh, const Extent& extent, PerVertex& perVertex, ValueAt valueAt) {
    std::fill(perVertex.begin(), perVertex.end(), Vec3f{});
    for (std::int64_t face = extent.faceCount - 1; face >= 0; --face) {
        const MeshFace corners = entryOrZero(*mesh.faces, face);
        for (int corner = kCornersPerFace - 1; corner >= 0; --corner) {
            store(perVertex, cornerOf(corners, corner), valueAt(face, corner));
        }
    }
}

void putIndexBlock(const Mesh& mesh, SourceSink& sink, const Extent& extent,
                   const IndexType& indexType) {
    sink.putText(indexType.header);
    for (std::int64_t face = 0; face < extent.faceCount; ++face) {
        const MeshFace corners = entryOrZero(*mesh.faces, face);
        beginElement(sink, face);
        sink.putInt(corners.a);
        sink.putChar(kComponentSeparator);
        sink.putInt(corners.b);
        sink.putChar(kComponentSeparator);
        sink.putInt(corners.c);
    }
    sink.putText(kArrayClose);
}

// One element per vertex; putElement(value) writes the components of one.
template <typename PutElement>
void putVertexElements(SourceSink& sink, const Extent& extent, const PerVertex& perVertex,
                       PutElement putElement) {
    for (std::int64_t vertex = 0; vertex < extent.vertexCount; ++vertex) {
        beginElement(sink, vertex);
        putElement(entryOrZero(perVertex, vertex));
    }
    sink.putText(kArrayClose);
}

void putPositionBlock(const Mesh& mesh, SourceSink& sink, const Extent& extent) {
    sink.putText(kVertexHeader);
    for (std::int64_t vertex = 0; vertex < extent.vertexCount; ++vertex) {
        beginElement(sink, vertex);
        putComponents(sink, entryOrZero(*mesh.vertices, vertex));
    }
    sink.putText(kArrayClose);
}

void putNormalBlocks(const Mesh& mesh, SourceSink& sink, const Extent& extent,
                     PerVertex& perVertex) {
    const auto putNormal = [&](const Vec3f& normal) { putComponents(sink, normal); };
    gatherFlatNormals(mesh, extent, perVertex);
    sink.putText(kFlatComment);
    sink.putText(kFlatHeader);
    putVertexElements(sink, extent, perVertex, putNormal);

    gatherFirstUse(mesh, extent, perVertex, [&](std::int64_t face, int corner) {
        return cornerOf(entryOrZero(*mesh.cornerNormals, face), corner);
    });
    sink.putText(kSmoothComment);
    sink.putText(kSmoothHeader);
    putVertexElements(sink, extent, perVertex, putNormal);
}

void putTexBlock(const Mesh& mesh, SourceSink& sink, const Extent& extent, PerVertex& perVertex) {
    gatherFirstUse(mesh, extent, perVertex, [&](std::int64_t face, int corner) {
        const std::int32_t texVertex = cornerOf(entryOrZero(*mesh.texFaces, face), corner);
        return entryOrZero(*mesh.texVertices, texVertex);
    });
    sink.putText(kTexComment);
    sink.putText(kTexHeader);
    putVertexElements(sink, extent, perVertex,
                      [&](const Vec3f& uvw) { putTexComponents(sink, uvw); });
}

} // namespace

void writeIndexedArrays(const Mesh& mesh, SourceSink& sink) {
    sink.putText(kOpening);
    sink.putText(kIndexComment);
    if (!mesh.faces) {
        return;
    }
    const Extent extent = measure(mesh);
    const IndexType& indexType = indexTypeFor(extent.vertexCount);
    const bool withNormals = mesh.hasNormals();
    const bool withTexture = mesh.hasTexture();

    putIndexBlock(mesh, sink, extent, indexType);
    sink.putText(kVertexComment);
    if (mesh.vertices) {
        putPositionBlock(mesh, sink, extent);
    }
    // One working array serves each gathering in turn.
    PerVertex perVertex;
    if (withNormals || withTexture) {
        perVertex.resize(static_cast<std::size_t>(extent.reachedVertexCount));
    }
    if (withNormals) {
        putNormalBlocks(mesh, sink, extent, perVertex);
    }
    if (withTexture) {
        putTexBlock(mesh, sink, extent, perVertex);
    }
    sink.putText(kBlocksEnd);
    if (mesh.vertices) {
        sink.putText(kEnableVertices);
        sink.putText(kVertexPointer);
    }
    if (withNormals) {
        sink.putText(kEnableNormals);
        sink.putText(kNormalPointer);
    }
    if (withTexture) {
        sink.putText(kEnableTexCoords);
        sink.putText(kTexCoordPointer);
    }
    sink.putText(kDrawCall);
    sink.putInt64(extent.faceCount * kCornersPerFace);
    sink.putText(indexType.drawCallClose);
}

} // namespace tessarin
