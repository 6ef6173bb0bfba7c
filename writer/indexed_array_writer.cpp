// Writes the mesh as an index array plus per-vertex arrays, drawn with glDrawElements.
#include "writer/indexed_array_writer.h"

#include "writer/layout_pieces.h"
#include "writer/mesh_lookup.h"
#include "writer/translation_unit.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace tessarin {
namespace {

constexpr std::string_view kOpening = "\t//Setting up arrays\n\n";
constexpr std::string_view kIndexComment = "\t//Index Array\n";
constexpr std::string_view kVertexComment = "\t//Vertex Array\n";
constexpr std::string_view kVertexHeader = "double Varray[] = {\n";
constexpr std::string_view kFlatComment = "\t//Use this array if you have FLAT SHADING\n";
// Only a fragment declares the flat normals, so their header holds its indent.
constexpr std::string_view kFlatHeader = "\tdouble Narray[] = {\n";
constexpr std::string_view kSmoothComment = "\t//Use this array if you have SMOOTH SHADING\n";
constexpr std::string_view kSmoothHeader = "double VNarray[] = {\n";
constexpr std::string_view kTexComment = "\t//Texture Coordinate array\n";
constexpr std::string_view kTexHeader = "double TCarray[] = {\n";
constexpr std::string_view kBlocksEnd = " \n\n";
constexpr std::string_view kEnableVertices = "\tglEnableClientState(GL_VERTEX_ARRAY);\n";
constexpr std::string_view kVertexPointer = "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);\n";
constexpr std::string_view kEnableNormals = "\tglEnableClientState(GL_NORMAL_ARRAY);\n";
constexpr std::string_view kNormalPointer = "\tglNormalPointer( GL_DOUBLE, 0, VNarray);\n";
constexpr std::string_view kEnableTexCoords = "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);\n";
constexpr std::string_view kTexCoordPointer = "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);\n";
constexpr std::string_view kDrawCall = "\tglDrawElements( GL_TRIANGLES,";
constexpr std::string_view kLineEnd = "\n";
constexpr std::string_view kWrappedBlocksEnd = "\n";

// The index array's element type and the matching draw-call tail, the smallest type that holds
// every index below the vertex count. The header follows the declaration's start.
struct IndexType {
    std::int64_t maxVertexCount;
    std::string_view header;
    std::string_view drawCallClose;
};

constexpr IndexType kIndexTypes[] = {
    {256, "GLubyte Farray[] = {\n", ",GL_UNSIGNED_BYTE, Farray);\n"},
    {65536, "GLushort Farray[] = {\n", ",GL_UNSIGNED_SHORT, Farray);\n"},
    {INT64_MAX, "GLuint Farray[] = {\n", ",GL_UNSIGNED_INT, Farray);\n"},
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

// A corner naming no vertex of the per-vertex arrays is drawn from vertex 0: written as it
// stands, it would make the generated code read outside its arrays when it draws (or not
// compile, for a negative index).
std::int32_t drawableIndex(std::int32_t vertex, const Extent& extent) {
    return vertex >= 0 && vertex < extent.vertexCount ? vertex : 0;
}

void putIndexBlock(const Mesh& mesh, SourceSink& sink, const Extent& extent,
                   const IndexType& indexType, const WriterOptions& options) {
    sink.putText(declarationStart(options));
    sink.putText(indexType.header);
    for (std::int64_t face = 0; face < extent.faceCount; ++face) {
        const MeshFace corners = entryOrZero(*mesh.faces, face);
        beginElement(sink, face);
        sink.putInt(drawableIndex(corners.a, extent));
        sink.putChar(kComponentSeparator);
        sink.putInt(drawableIndex(corners.b, extent));
        sink.putChar(kComponentSeparator);
        sink.putInt(drawableIndex(corners.c, extent));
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

void putPositionBlock(const Mesh& mesh, SourceSink& sink, const Extent& extent,
                      const WriterOptions& options) {
    sink.putText(declarationStart(options));
    sink.putText(kVertexHeader);
    for (std::int64_t vertex = 0; vertex < extent.vertexCount; ++vertex) {
        beginElement(sink, vertex);
        putComponents(sink, entryOrZero(*mesh.vertices, vertex));
    }
    sink.putText(kArrayClose);
}

// The flat-shading array, declared for the user to bind by hand; only a fragment offers it.
void putFlatNormalBlock(const Mesh& mesh, SourceSink& sink, const Extent& extent,
                        PerVertex& perVertex) {
    gatherFlatNormals(mesh, extent, perVertex);
    sink.putText(kFlatComment);
    sink.putText(kFlatHeader);
    putVertexElements(sink, extent, perVertex,
                      [&](const Vec3f& normal) { putComponents(sink, normal); });
}

void putSmoothNormalBlock(const Mesh& mesh, SourceSink& sink, const Extent& extent,
                          PerVertex& perVertex, const WriterOptions& options) {
    gatherFirstUse(mesh, extent, perVertex, [&](std::int64_t face, int corner) {
        return cornerOf(entryOrZero(*mesh.cornerNormals, face), corner);
    });
    if (!options.wrapped()) {
        sink.putText(kSmoothComment);
    }
    sink.putText(declarationStart(options));
    sink.putText(kSmoothHeader);
    putVertexElements(sink, extent, perVertex,
                      [&](const Vec3f& normal) { putComponents(sink, normal); });
}

void putTexBlock(const Mesh& mesh, SourceSink& sink, const Extent& extent, PerVertex& perVertex,
                 const WriterOptions& options) {
    gatherFirstUse(mesh, extent, perVertex, [&](std::int64_t face, int corner) {
        const std::int32_t texVertex = cornerOf(entryOrZero(*mesh.texFaces, face), corner);
        return entryOrZero(*mesh.texVertices, texVertex);
    });
    if (!options.wrapped()) {
        sink.putText(kTexComment);
    }
    sink.putText(declarationStart(options));
    sink.putText(kTexHeader);
    putVertexElements(sink, extent, perVertex,
                      [&](const Vec3f& uvw) { putTexComponents(sink, uvw); });
}

// Which blocks a layout holds. A unit declares no array without elements.
struct Blocks {
    bool indices = false;
    bool positions = false;
    bool flatNormals = false;
    bool smoothNormals = false;
    bool texture = false;

    bool perVertexAny() const { return positions || flatNormals || smoothNormals || texture; }
};

Blocks chooseBlocks(const Mesh& mesh, const Extent& extent, bool wrapped) {
    const bool vertexArraysDeclarable = !wrapped || extent.vertexCount > 0;
    Blocks blocks;
    blocks.indices = !wrapped || extent.faceCount > 0;
    blocks.positions = vertexArraysDeclarable && mesh.vertices.has_value();
    blocks.smoothNormals = vertexArraysDeclarable && mesh.hasNormals();
    blocks.flatNormals = !wrapped && mesh.hasNormals();
    blocks.texture = vertexArraysDeclarable && mesh.hasTexture();
    return blocks;
}

void putBindings(SourceSink& sink, const Blocks& blocks) {
    if (blocks.positions) {
        sink.putText(kEnableVertices);
        sink.putText(kVertexPointer);
    }
    if (blocks.smoothNormals) {
        sink.putText(kEnableNormals);
        sink.putText(kNormalPointer);
    }
    if (blocks.texture) {
        sink.putText(kEnableTexCoords);
        sink.putText(kTexCoordPointer);
    }
}

void putDrawCall(SourceSink& sink, const Extent& extent, const IndexType& indexType) {
    sink.putText(kDrawCall);
    sink.putInt64(extent.faceCount * kCornersPerFace);
    sink.putText(indexType.drawCallClose);
}

} // namespace

void writeIndexedArrays(const Mesh& mesh, SourceSink& sink) {
    writeIndexedArrays(mesh, sink, WriterOptions{});
}

void writeIndexedArrays(const Mesh& mesh, SourceSink& sink, const WriterOptions& options) {
    const bool wrapped = options.wrapped();
    if (wrapped) {
        putUnitStart(sink, options);
    } else {
        sink.putText(kOpening);
        sink.putText(kIndexComment);
    }
    if (!mesh.faces) {
        if (wrapped) {
            putFunctionStart(sink, options);
            putFunctionEnd(sink);
        }
        return;
    }
    const Extent extent = measure(mesh);
    const IndexType& indexType = indexTypeFor(extent.vertexCount);
    const Blocks blocks = chooseBlocks(mesh, extent, wrapped);

    if (blocks.indices) {
        putIndexBlock(mesh, sink, extent, indexType, options);
    }
    if (!wrapped) {
        sink.putText(kVertexComment);
    }
    if (blocks.positions) {
        putPositionBlock(mesh, sink, extent, options);
    }
    // One working array serves each gathering in turn.
    PerVertex perVertex;
    if (blocks.flatNormals || blocks.smoothNormals || blocks.texture) {
        perVertex.resize(static_cast<std::size_t>(extent.reachedVertexCount));
    }
    if (blocks.flatNormals) {
        putFlatNormalBlock(mesh, sink, extent, perVertex);
    }
    if (blocks.smoothNormals) {
        putSmoothNormalBlock(mesh, sink, extent, perVertex, options);
    }
    if (blocks.texture) {
        putTexBlock(mesh, sink, extent, perVertex, options);
    }
    if (!wrapped) {
        sink.putText(kBlocksEnd);
        putBindings(sink, blocks);
        putDrawCall(sink, extent, indexType);
        sink.putText(kLineEnd);
        return;
    }
    if (blocks.indices || blocks.perVertexAny()) {
        sink.putText(kWrappedBlocksEnd);
    }
    putFunctionStart(sink, options);
    putBindings(sink, blocks);
    // Without an index array there is nothing to draw.
    if (blocks.indices) {
        putDrawCall(sink, extent, indexType);
    }
    putFunctionEnd(sink);
}

} // namespace tessarin
