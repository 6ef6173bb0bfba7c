// Writes the mesh as one array element per face corner, drawn with glDrawArrays.
#include "writer/vertex_array_writer.h"

#include "writer/layout_pieces.h"
#include "writer/mesh_lookup.h"

#include <string_view>

namespace tessarin {
namespace {

constexpr std::string_view kOpening = "\t//Setting up arrays\n\n";
constexpr std::string_view kVertexHeader = "\tdouble Varray[] = {\n";
constexpr std::string_view kNormalComment = "\t//Use this array if you have SMOOTH SHADING\n";
constexpr std::string_view kNormalHeader = "\tdouble Narray[] = {\n";
constexpr std::string_view kTexComment = "\t//Texture array\n";
constexpr std::string_view kTexHeader = "\tdouble TCarray[] = {\n";
constexpr std::string_view kBlocksEnd = "\n\n";
constexpr std::string_view kEnableVertices = "\tglEnableClientState(GL_VERTEX_ARRAY);\n";
constexpr std::string_view kVertexPointer = "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);\n";
constexpr std::string_view kEnableNormals = "\tglEnableClientState(GL_NORMAL_ARRAY);\n";
constexpr std::string_view kNormalPointer = "\tglNormalPointer( GL_DOUBLE, 0, Narray);\n";
constexpr std::string_view kEnableTexCoords = "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);\n";
constexpr std::string_view kTexCoordPointer = "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);\n";
constexpr std::string_view kDrawCall = "\tglDrawArrays( GL_TRIANGLES, 0, ";
constexpr std::string_view kDrawCallClose = ");\n\n";

// One element per face corner, corners a, b, c of face 0 first; putElement(face, corner)
// writes the components of one.
template <typename PutElement>
void putCornerElements(SourceSink& sink, std::int64_t faceCount, PutElement putElement) {
    std::int64_t element = 0;
    for (std::int64_t face = 0; face < faceCount; ++face) {
        for (int corner = 0; corner < kCornersPerFace; ++corner) {
            beginElement(sink, element++);
            putElement(face, corner);
        }
    }
    sink.putText(kArrayClose);
}

void putVertexBlock(const Mesh& mesh, SourceSink& sink, std::int64_t faceCount) {
    sink.putText(kVertexHeader);
    putCornerElements(sink, faceCount, [&](std::int64_t face, int corner) {
        const std::int32_t vertex = cornerOf(entryOrZero(*mesh.faces, face), corner);
        putComponents(sink, entryOrZero(*mesh.vertices, vertex));
    });
}

void putNormalBlock(const Mesh& mesh, SourceSink& sink, std::int64_t faceCount) {
    sink.putText(kNormalComment);
    sink.putText(kNormalHeader);
    putCornerElements(sink, faceCount, [&](std::int64_t face, int corner) {
        putComponents(sink, cornerOf(entryOrZero(*mesh.cornerNormals, face), corner));
    });
}

void putTexBlock(const Mesh& mesh, SourceSink& sink, std::int64_t faceCount) {
    sink.putText(kTexComment);
    sink.putText(kTexHeader);
    putCornerElements(sink, faceCount, [&](std::int64_t face, int corner) {
        const std::int32_t texVertex = cornerOf(entryOrZero(*mesh.texFaces, face), corner);
        putTexComponents(sink, entryOrZero(*mesh.texVertices, texVertex));
    });
}

} // namespace

void writeVertexArrays(const Mesh& mesh, SourceSink& sink) {
    const std::int64_t faceCount = elementCount(mesh.numFaces);
    const bool withVertices = mesh.vertices && mesh.faces;
    const bool withNormals = mesh.hasNormals();
    const bool withTexture = mesh.hasTexture();

    sink.putText(kOpening);
    if (withVertices) {
        putVertexBlock(mesh, sink, faceCount);
    }
    if (withNormals) {
        putNormalBlock(mesh, sink, faceCount);
    }
    if (withTexture) {
        putTexBlock(mesh, sink, faceCount);
    }
    sink.putText(kBlocksEnd);
    if (withVertices) {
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
    sink.putInt64(faceCount * kCornersPerFace);
    sink.putText(kDrawCallClose);
}

} // namespace tessarin
