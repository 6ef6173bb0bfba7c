// Writes the mesh as an index array plus per-vertex arrays, drawn with glDrawElements.
#include "writer/indexed_array_writer.h"

#include "mesh/mesh_lookup.h"
#include "mesh/sent_normals.h"
#include "writer/byte_literals.h"
#include "writer/layout_pieces.h"
#include "writer/material_constants.h"
#include "writer/parallel_gather.h"
#include "writer/parallel_text.h"
#include "writer/split_vertices.h"
#include "writer/translation_unit.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string_view>
#include <vector>

namespace tessarin {
namespace {

constexpr std::string_view kOpening = "\t//Setting up arrays\n\n";
constexpr std::string_view kIndexComment = "\t//Index Array\n";
constexpr std::string_view kVertexComment = "\t//Vertex Array\n";
constexpr std::string_view kFlatComment = "\t//Use this array if you have FLAT SHADING\n";
constexpr std::string_view kSmoothComment = "\t//Use this array if you have SMOOTH SHADING\n";
constexpr std::string_view kTexComment = "\t//Texture Coordinate array\n";
constexpr std::string_view kBlocksEnd = " \n\n";
constexpr std::string_view kEnableVertices = "\tglEnableClientState(GL_VERTEX_ARRAY);\n";
constexpr std::string_view kEnableNormals = "\tglEnableClientState(GL_NORMAL_ARRAY);\n";
constexpr std::string_view kEnableTexCoords = "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);\n";
constexpr std::string_view kEnableColors = "\tglEnableClientState(GL_COLOR_ARRAY);\n";
constexpr std::string_view kColorComment = "\t//Vertex colour array\n";
constexpr std::string_view kDrawCall = "\tglDrawElements( GL_TRIANGLES,";
constexpr std::string_view kLineEnd = "\n";
constexpr std::string_view kWrappedBlocksEnd = "\n";

// The per-vertex array headers, which follow the declaration's start, and the pointer calls,
// for arrays of double and of GLfloat. Only a fragment declares the flat normals, so their
// header holds its indent.
struct ArrayTexts {
    std::string_view vertexHeader;
    std::string_view flatHeader;
    std::string_view smoothHeader;
    std::string_view texHeader;
    std::string_view vertexPointer;
    std::string_view normalPointer;
    std::string_view texCoordPointer;
    std::string_view colorHeader;
    std::string_view colorPointer;
};

constexpr ArrayTexts kDoubleArrays = {
    "double Varray[] = {\n",
    "\tdouble Narray[] = {\n",
    "double VNarray[] = {\n",
    "double TCarray[] = {\n",
    "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);\n",
    "\tglNormalPointer( GL_DOUBLE, 0, VNarray);\n",
    "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);\n",
    "double Carray[] = {\n",
    "\tglColorPointer( 3, GL_DOUBLE, 0, Carray);\n",
};

constexpr ArrayTexts kFloatArrays = {
    "GLfloat Varray[] = {\n",
    "\tGLfloat Narray[] = {\n",
    "GLfloat VNarray[] = {\n",
    "GLfloat TCarray[] = {\n",
    "\tglVertexPointer( 3, GL_FLOAT, 0, Varray);\n",
    "\tglNormalPointer( GL_FLOAT, 0, VNarray);\n",
    "\tglTexCoordPointer( 2, GL_FLOAT, 0, TCarray);\n",
    "GLfloat Carray[] = {\n",
    "\tglColorPointer( 3, GL_FLOAT, 0, Carray);\n",
};

const ArrayTexts& arrayTexts(const LayoutOptions& options) {
    return options.floatNumbers ? kFloatArrays : kDoubleArrays;
}

// The index array's element type and the matching draw-call tail, the smallest type that holds
// every index below the vertex count. The header follows the declaration's start.
struct IndexType {
    std::int64_t maxVertexCount;
    std::string_view header;
    std::string_view drawCallClose;
    // The type and the array of a group's draw call, which adds the group's first index.
    std::string_view groupDrawType;
    std::size_t bytes;
};

constexpr IndexType kIndexTypes[] = {
    {256, "GLubyte Farray[] = {\n", ",GL_UNSIGNED_BYTE, Farray);\n", ",GL_UNSIGNED_BYTE, Farray + ",
     1},
    {65536, "GLushort Farray[] = {\n", ",GL_UNSIGNED_SHORT, Farray);\n",
     ",GL_UNSIGNED_SHORT, Farray + ", 2},
    {INT64_MAX, "GLuint Farray[] = {\n", ",GL_UNSIGNED_INT, Farray);\n",
     ",GL_UNSIGNED_INT, Farray + ", 4},
};

const IndexType& indexTypeFor(std::int64_t vertexCount) {
    return *std::find_if(std::begin(kIndexTypes), std::end(kIndexTypes),
                         [&](const IndexType& type) { return vertexCount <= type.maxVertexCount; });
}

// One value per vertex, gathered from the faces; a vertex no gathering reaches stays zero.
using PerVertex = std::vector<Vec3f>;

void store(PerVertex& perVertex, std::int64_t vertex, const Vec3f& value) {
    if (vertex >= 0 && static_cast<std::size_t>(vertex) < perVertex.size()) {
        perVertex[static_cast<std::size_t>(vertex)] = value;
    }
}

// Each face's normal at the vertex of its corner c; the last such face wins. cornerC(face)
// names that vertex.
template <typename CornerC>
void gatherLastCornerC(const Mesh& mesh, std::int64_t faceCount, PerVertex& perVertex,
                       CornerC cornerC) {
    std::fill(perVertex.begin(), perVertex.end(), Vec3f{});
    for (std::int64_t face = 0; face < faceCount; ++face) {
        store(perVertex, cornerC(face), entryOrZero(*mesh.faceNormals, face));
    }
}

// The per-vertex arrays of the classic layout: element i is file vertex i, with the normal and
// the texture coordinate of its first use.
class FileVertexArrays {
public:
    FileVertexArrays(const Mesh& mesh, const TextJobs& jobs) : mesh_(mesh), jobs_(jobs) {
        faceCount_ = elementCount(mesh.numFaces);
        vertexCount_ = elementCount(mesh.numVertices);
        const std::vector<MeshFace>& faces = *mesh.faces;
        // Faces beyond the face list read as zero faces, which use vertex 0.
        std::int64_t highestIndex = faceCount_ > std::ssize(faces) ? 0 : -1;
        const std::int64_t listedFaces = std::min<std::int64_t>(faceCount_, std::ssize(faces));
        for (std::int64_t i = 0; i < listedFaces; ++i) {
            const MeshFace& face = faces[static_cast<std::size_t>(i)];
            highestIndex = std::max<std::int64_t>({highestIndex, face.a, face.b, face.c});
        }
        reachedVertexCount_ = std::min(vertexCount_, highestIndex + 1);
    }

    std::int64_t faceCount() const { return faceCount_; }
    std::int64_t vertexCount() const { return vertexCount_; }
    // The gatherings cover only the leading vertices a face reaches, so a vertex count far
    // beyond the faces' indices costs no memory.
    std::size_t workingSize() const { return static_cast<std::size_t>(reachedVertexCount_); }

    // A corner naming no vertex of the per-vertex arrays is drawn from vertex 0: written as it
    // stands, it would make the generated code read outside its arrays when it draws (or not
    // compile, for a negative index).
    std::int64_t indexOf(std::int64_t face, int corner) const {
        const std::int32_t vertex = cornerOf(entryOrZero(*mesh_.faces, face), corner);
        return vertex >= 0 && vertex < vertexCount_ ? vertex : 0;
    }

    Vec3f position(std::int64_t vertex) const { return entryOrZero(*mesh_.vertices, vertex); }

    void gatherFlatNormals(PerVertex& perVertex) const {
        gatherLastCornerC(mesh_, faceCount_, perVertex,
                          [&](std::int64_t face) { return entryOrZero(*mesh_.faces, face).c; });
    }

    void gatherSmoothNormals(PerVertex& perVertex) const {
        gatherFirstUseInParallel(
            mesh_, faceCount_, perVertex, jobs_, [&](std::int64_t face, int corner) {
                return cornerOf(entryOrZero(mesh_.cornerNormals, face), corner);
            });
    }

    void gatherTexCoords(PerVertex& perVertex) const {
        gatherFirstUseInParallel(
            mesh_, faceCount_, perVertex, jobs_, [&](std::int64_t face, int corner) {
                const std::int32_t texVertex = cornerOf(entryOrZero(*mesh_.texFaces, face), corner);
                return entryOrZero(*mesh_.texVertices, texVertex);
            });
    }

    void gatherColors(PerVertex& perVertex) const {
        gatherFirstUseInParallel(
            mesh_, faceCount_, perVertex, jobs_,
            [&](std::int64_t face, int corner) { return cornerColor(mesh_, face, corner); });
    }

private:
    const Mesh& mesh_;
    TextJobs jobs_;
    std::int64_t faceCount_ = 0;
    std::int64_t vertexCount_ = 0;
    std::int64_t reachedVertexCount_ = 0;
};

// The per-vertex arrays of the split layout: element o is output vertex o, whose key names its
// file vertex, corner normal and texture vertex, so every corner draws with exactly its own.
class SplitVertexArrays {
public:
    SplitVertexArrays(const Mesh& mesh, bool keyColors, const SplitVertices* numbered)
        : mesh_(mesh), faceCount_(elementCount(mesh.numFaces)),
          split_(numberingFor(mesh, faceCount_, keyColors, numbered, own_)) {}

    std::int64_t faceCount() const { return faceCount_; }
    std::int64_t vertexCount() const { return split_.count(); }
    std::size_t workingSize() const { return static_cast<std::size_t>(split_.count()); }
    std::int64_t indexOf(std::int64_t face, int corner) const {
        return split_.vertexOf(face, corner);
    }

    Vec3f position(std::int64_t vertex) const {
        return entryOrZero(*mesh_.vertices, split_.key(vertex).vertex);
    }

    void gatherFlatNormals(PerVertex& perVertex) const {
        gatherLastCornerC(mesh_, faceCount_, perVertex, [&](std::int64_t face) {
            return split_.vertexOf(face, kCornersPerFace - 1);
        });
    }

    // Every corner of an output vertex has the same normal: the one its key holds.
    void gatherSmoothNormals(PerVertex& perVertex) const {
        for (std::size_t vertex = 0; vertex < perVertex.size(); ++vertex) {
            const CornerKey& key = split_.key(static_cast<std::int64_t>(vertex));
            perVertex[vertex] = {std::bit_cast<float>(key.normalX),
                                 std::bit_cast<float>(key.normalY),
                                 std::bit_cast<float>(key.normalZ)};
        }
    }

    void gatherTexCoords(PerVertex& perVertex) const {
        for (std::size_t vertex = 0; vertex < perVertex.size(); ++vertex) {
            const CornerKey& key = split_.key(static_cast<std::int64_t>(vertex));
            perVertex[vertex] = entryOrZero(*mesh_.texVertices, key.texVertex);
        }
    }

    void gatherColors(PerVertex& perVertex) const {
        for (std::size_t vertex = 0; vertex < perVertex.size(); ++vertex) {
            const CornerKey& key = split_.key(static_cast<std::int64_t>(vertex));
            perVertex[vertex] = entryOrZero(mesh_.colorVertices, key.colorVertex);
        }
    }

private:
    // The numbering handed over where it numbers these faces keyed as asked, else one made here.
    static const SplitVertices& numberingFor(const Mesh& mesh, std::int64_t faceCount,
                                             bool keyColors, const SplitVertices* numbered,
                                             std::optional<SplitVertices>& own) {
        if (numbered != nullptr && numbered->faceCount() == faceCount &&
            numbered->keyedByColor() == (keyColors && mesh.hasColors())) {
            return *numbered;
        }
        return own.emplace(mesh, faceCount, keyColors);
    }

    const Mesh& mesh_;
    std::int64_t faceCount_ = 0;
    std::optional<SplitVertices> own_;
    const SplitVertices& split_;
};

template <typename Vertices>
void putIndexBlock(SourceSink& sink, const Vertices& vertices, const IndexType& indexType,
                   const LayoutOptions& options, LegacyByteArrays& byteArrays) {
    if (options.byteArrays()) {
        ByteArray bytes;
        for (std::int64_t face = 0; face < vertices.faceCount(); ++face) {
            for (int corner = 0; corner < kCornersPerFace; ++corner) {
                bytes.addInteger(static_cast<std::uint64_t>(vertices.indexOf(face, corner)),
                                 indexType.bytes);
            }
        }
        byteArrays.put(sink, indexType.header, bytes, indexType.bytes);
        return;
    }
    sink.putText(declarationStart(options));
    sink.putText(indexType.header);
    constexpr std::size_t kIndexElementBytes = 24;
    putInRanges(sink, vertices.faceCount(), options.jobs, kIndexElementBytes,
                [&](SourceSink& out, std::int64_t first, std::int64_t end) {
                    for (std::int64_t face = first; face < end; ++face) {
                        beginElement(out, face);
                        out.putInt64(vertices.indexOf(face, 0));
                        out.putChar(kComponentSeparator);
                        out.putInt64(vertices.indexOf(face, 1));
                        out.putChar(kComponentSeparator);
                        out.putInt64(vertices.indexOf(face, 2));
                    }
                });
    sink.putText(kArrayClose);
}

// One element per vertex; valueAt(vertex) gives it, putElement(out, value) writes its
// components into out. Vertex ranges may be formatted by several threads.
template <typename ValueAt, typename PutElement>
void putVertexElements(SourceSink& sink, std::int64_t vertexCount, const LayoutOptions& options,
                       ValueAt valueAt, PutElement putElement) {
    constexpr std::size_t kVertexElementBytes = 64;
    putInRanges(sink, vertexCount, options.jobs, kVertexElementBytes,
                [&](SourceSink& out, std::int64_t first, std::int64_t end) {
                    for (std::int64_t vertex = first; vertex < end; ++vertex) {
                        beginElement(out, vertex);
                        putElement(out, valueAt(vertex));
                    }
                });
    sink.putText(kArrayClose);
}

// A per-vertex array of the values valueAt(vertex) gives, after its header: as number text, or
// with byte arrays as the bytes of those numbers. components: 3, or 2 for the u and v of a
// texture vertex.
template <typename ValueAt>
void putVertexArray(SourceSink& sink, const LayoutOptions& options, std::string_view header,
                    std::int64_t vertexCount, int components, ValueAt valueAt,
                    LegacyByteArrays& byteArrays) {
    if (options.byteArrays()) {
        ByteArray bytes;
        for (std::int64_t vertex = 0; vertex < vertexCount; ++vertex) {
            // A texture vertex (u, v, w) gives u and v as the text writes them.
            const Vec3f value =
                components > 2 ? valueAt(vertex) : texCoordOf(valueAt(vertex), options);
            bytes.addComponents(value, components, options.floatNumbers);
        }
        byteArrays.put(sink, header, bytes, options.floatNumbers ? sizeof(float) : sizeof(double));
        return;
    }
    sink.putText(declarationStart(options));
    sink.putText(header);
    if (components > 2) {
        putVertexElements(sink, vertexCount, options, valueAt,
                          [&](SourceSink& out, const Vec3f& v) { putComponents(out, v, options); });
    } else {
        putVertexElements(
            sink, vertexCount, options, valueAt,
            [&](SourceSink& out, const Vec3f& uvw) { putTexComponents(out, uvw, options); });
    }
}

// Which blocks a layout holds. A unit declares no array without elements.
struct Blocks {
    bool indices = false;
    bool positions = false;
    bool flatNormals = false;
    bool smoothNormals = false;
    bool texture = false;
    bool colors = false;

    bool perVertexAny() const {
        return positions || flatNormals || smoothNormals || texture || colors;
    }
};

Blocks chooseBlocks(const Mesh& mesh, std::int64_t faceCount, std::int64_t vertexCount,
                    const LayoutOptions& options) {
    const bool wrapped = options.wrapped();
    const bool vertexArraysDeclarable = !wrapped || vertexCount > 0;
    Blocks blocks;
    blocks.indices = !wrapped || faceCount > 0;
    blocks.positions = vertexArraysDeclarable && mesh.vertices.has_value();
    blocks.smoothNormals = vertexArraysDeclarable && mesh.hasNormals();
    blocks.flatNormals = !wrapped && mesh.hasNormals();
    blocks.texture = vertexArraysDeclarable && mesh.hasTexture();
    blocks.colors = vertexArraysDeclarable && writesColors(mesh, options);
    return blocks;
}

void putBindings(SourceSink& sink, const Blocks& blocks, const ArrayTexts& texts) {
    if (blocks.positions) {
        sink.putText(kEnableVertices);
        sink.putText(texts.vertexPointer);
    }
    if (blocks.smoothNormals) {
        sink.putText(kEnableNormals);
        sink.putText(texts.normalPointer);
    }
    if (blocks.texture) {
        sink.putText(kEnableTexCoords);
        sink.putText(texts.texCoordPointer);
    }
    if (blocks.colors) {
        sink.putText(kEnableColors);
        sink.putText(texts.colorPointer);
    }
}

// One draw call of all the faces, or with a material one per group, each after the group's
// colour unless the vertex colours are drawn.
void putDrawCall(SourceSink& sink, std::int64_t faceCount, const IndexType& indexType,
                 const LayoutOptions& options, bool colorsDrawn) {
    if (options.material == nullptr) {
        sink.putText(kDrawCall);
        sink.putInt64(faceCount * kCornersPerFace);
        sink.putText(indexType.drawCallClose);
        return;
    }
    for (const DrawGroup& group : options.material->groups) {
        const CornerRange range = cornerRange(group, faceCount * kCornersPerFace);
        if (range.count == 0) {
            continue;
        }
        if (!colorsDrawn) {
            putGroupColor(sink, group, options);
        }
        sink.putText(kDrawCall);
        sink.putInt64(range.count);
        sink.putText(indexType.groupDrawType);
        sink.putInt64(range.first);
        sink.putText(kCallClose);
    }
}

// Everything after the opening, for a mesh with a face list.
template <typename Vertices>
std::int64_t putArraysAndDrawing(const Mesh& mesh, SourceSink& sink, const LayoutOptions& options,
                                 const Vertices& vertices) {
    const bool wrapped = options.wrapped();
    const std::int64_t vertexCount = vertices.vertexCount();
    const IndexType& indexType = indexTypeFor(vertexCount);
    const Blocks blocks = chooseBlocks(mesh, vertices.faceCount(), vertexCount, options);
    const ArrayTexts& texts = arrayTexts(options);
    const auto putTriple = [&](SourceSink& out, const Vec3f& v) { putComponents(out, v, options); };

    LegacyByteArrays byteArrays;
    if (blocks.indices) {
        putIndexBlock(sink, vertices, indexType, options, byteArrays);
    }
    if (!wrapped) {
        sink.putText(kVertexComment);
    }
    if (blocks.positions) {
        putVertexArray(
            sink, options, texts.vertexHeader, vertexCount, 3,
            [&](std::int64_t vertex) { return vertices.position(vertex); }, byteArrays);
    }
    // One working array serves each gathering in turn.
    PerVertex perVertex;
    if (blocks.flatNormals || blocks.smoothNormals || blocks.texture || blocks.colors) {
        perVertex.resize(vertices.workingSize());
    }
    const auto gathered = [&](std::int64_t vertex) { return entryOrZero(perVertex, vertex); };
    if (blocks.flatNormals) {
        vertices.gatherFlatNormals(perVertex);
        sink.putText(kFlatComment);
        sink.putText(texts.flatHeader);
        putVertexElements(sink, vertexCount, options, gathered, putTriple);
    }
    if (blocks.smoothNormals) {
        vertices.gatherSmoothNormals(perVertex);
        if (!wrapped) {
            sink.putText(kSmoothComment);
        }
        putVertexArray(sink, options, texts.smoothHeader, vertexCount, 3, gathered, byteArrays);
    }
    if (blocks.texture) {
        vertices.gatherTexCoords(perVertex);
        if (!wrapped) {
            sink.putText(kTexComment);
        }
        putVertexArray(sink, options, texts.texHeader, vertexCount, 2, gathered, byteArrays);
    }
    if (blocks.colors) {
        vertices.gatherColors(perVertex);
        if (!wrapped) {
            sink.putText(kColorComment);
        }
        putVertexArray(sink, options, texts.colorHeader, vertexCount, 3, gathered, byteArrays);
    }
    if (!wrapped) {
        sink.putText(kBlocksEnd);
        putBindings(sink, blocks, texts);
        putDrawCall(sink, vertices.faceCount(), indexType, options, blocks.colors);
        sink.putText(kLineEnd);
        return vertexCount;
    }
    if (blocks.indices || blocks.perVertexAny()) {
        sink.putText(kWrappedBlocksEnd);
    }
    putFunctionStart(sink, options);
    byteArrays.putFirstCallCopy(sink);
    const bool bindsArrays = blocks.perVertexAny();
    if (bindsArrays) {
        putClientStateSave(sink);
    }
    putBindings(sink, blocks, texts);
    // Without an index array there is nothing to draw.
    if (blocks.indices) {
        putDrawCall(sink, vertices.faceCount(), indexType, options, blocks.colors);
    }
    if (bindsArrays) {
        putClientStateRestore(sink);
    }
    putFunctionEnd(sink);
    return vertexCount;
}

} // namespace

void writeIndexedArrays(const Mesh& mesh, SourceSink& sink) {
    writeIndexedArrays(mesh, sink, LayoutOptions{});
}

void writeIndexedArrays(const Mesh& mesh, SourceSink& sink, const LayoutOptions& options) {
    writeIndexedArraysCounted(mesh, sink, options);
}

std::int64_t writeIndexedArraysCounted(const Mesh& mesh, SourceSink& sink,
                                       const LayoutOptions& options) {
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
        return 0;
    }
    if (indexedSplitsVertices(mesh, options.splitVertices)) {
        return putArraysAndDrawing(
            mesh, sink, options,
            SplitVertexArrays(mesh, options.vertexColors, options.splitNumbering));
    }
    return putArraysAndDrawing(mesh, sink, options, FileVertexArrays(mesh, options.jobs));
}

} // namespace tessarin
