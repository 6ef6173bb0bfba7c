// Writes the mesh as one array element per face corner, drawn with glDrawArrays.
#include "writer/vertex_array_writer.h"

#include "mesh/mesh_lookup.h"
#include "writer/layout_pieces.h"
#include "writer/parallel_text.h"
#include "writer/translation_unit.h"

#include <string_view>

namespace tessarin {
namespace {

constexpr std::string_view kOpening = "\t//Setting up arrays\n\n";
constexpr std::string_view kNormalComment = "\t//Use this array if you have SMOOTH SHADING\n";
constexpr std::string_view kTexComment = "\t//Texture array\n";
constexpr std::string_view kBlocksEnd = "\n\n";
constexpr std::string_view kEnableVertices = "\tglEnableClientState(GL_VERTEX_ARRAY);\n";
constexpr std::string_view kEnableNormals = "\tglEnableClientState(GL_NORMAL_ARRAY);\n";
constexpr std::string_view kEnableTexCoords = "\tglEnableClientState(GL_TEXTURE_COORD_ARRAY);\n";
constexpr std::string_view kEnableColors = "\tglEnableClientState(GL_COLOR_ARRAY);\n";
constexpr std::string_view kColorComment = "\t//Vertex colour array\n";

// The array headers, which follow the declaration's start, and the pointer calls, for arrays of
// double and of GLfloat.
struct ArrayTexts {
    std::string_view vertexHeader;
    std::string_view normalHeader;
    std::string_view texHeader;
    std::string_view vertexPointer;
    std::string_view normalPointer;
    std::string_view texCoordPointer;
    std::string_view colorHeader;
    std::string_view colorPointer;
};

constexpr ArrayTexts kDoubleArrays = {
    "double Varray[] = {\n",
    "double Narray[] = {\n",
    "double TCarray[] = {\n",
    "\tglVertexPointer( 3, GL_DOUBLE, 0, Varray);\n",
    "\tglNormalPointer( GL_DOUBLE, 0, Narray);\n",
    "\tglTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);\n",
    "double Carray[] = {\n",
    "\tglColorPointer( 3, GL_DOUBLE, 0, Carray);\n",
};

constexpr ArrayTexts kFloatArrays = {
    "GLfloat Varray[] = {\n",
    "GLfloat Narray[] = {\n",
    "GLfloat TCarray[] = {\n",
    "\tglVertexPointer( 3, GL_FLOAT, 0, Varray);\n",
    "\tglNormalPointer( GL_FLOAT, 0, Narray);\n",
    "\tglTexCoordPointer( 2, GL_FLOAT, 0, TCarray);\n",
    "GLfloat Carray[] = {\n",
    "\tglColorPointer( 3, GL_FLOAT, 0, Carray);\n",
};

const ArrayTexts& arrayTexts(const WriterOptions& options) {
    return options.floatNumbers ? kFloatArrays : kDoubleArrays;
}
constexpr std::string_view kDrawCall = "\tglDrawArrays( GL_TRIANGLES, 0, ";
constexpr std::string_view kDrawCallClose = ");\n\n";
constexpr std::string_view kWrappedDrawCallClose = ");\n";
constexpr std::string_view kWrappedBlocksEnd = "\n";

// A corner element's text is about 3 numbers of up to 20 bytes.
constexpr std::size_t kCornerElementBytes = 64;

// One element per face corner, corners a, b, c of face 0 first; putElement(out, face, corner)
// writes the components of one into out. Face ranges may be formatted by several threads.
template <typename PutElement>
void putCornerElements(SourceSink& sink, std::int64_t faceCount, const WriterOptions& options,
                       PutElement putElement) {
    putInRanges(sink, faceCount, options.jobs, kCornersPerFace * kCornerElementBytes,
                [&](SourceSink& out, std::int64_t first, std::int64_t end) {
                    std::int64_t element = first * kCornersPerFace;
                    for (std::int64_t face = first; face < end; ++face) {
                        for (int corner = 0; corner < kCornersPerFace; ++corner) {
                            beginElement(out, element++);
                            putElement(out, face, corner);
                        }
                    }
                });
    sink.putText(kArrayClose);
}

void putVertexBlock(const Mesh& mesh, SourceSink& sink, std::int64_t faceCount,
                    const WriterOptions& options) {
    sink.putText(declarationStart(options));
    sink.putText(arrayTexts(options).vertexHeader);
    putCornerElements(
        sink, faceCount, options, [&](SourceSink& out, std::int64_t face, int corner) {
            const std::int32_t vertex = cornerOf(entryOrZero(*mesh.faces, face), corner);
            putComponents(out, entryOrZero(*mesh.vertices, vertex), options);
        });
}

void putNormalBlock(const Mesh& mesh, SourceSink& sink, std::int64_t faceCount,
                    const WriterOptions& options) {
    // The advice is for a fragment's reader; a unit always binds these normals.
    if (!options.wrapped()) {
        sink.putText(kNormalComment);
    }
    sink.putText(declarationStart(options));
    sink.putText(arrayTexts(options).normalHeader);
    putCornerElements(
        sink, faceCount, options, [&](SourceSink& out, std::int64_t face, int corner) {
            putComponents(out, cornerOf(entryOrZero(*mesh.cornerNormals, face), corner), options);
        });
}

void putTexBlock(const Mesh& mesh, SourceSink& sink, std::int64_t faceCount,
                 const WriterOptions& options) {
    if (!options.wrapped()) {
        sink.putText(kTexComment);
    }
    sink.putText(declarationStart(options));
    sink.putText(arrayTexts(options).texHeader);
    putCornerElements(
        sink, faceCount, options, [&](SourceSink& out, std::int64_t face, int corner) {
            const std::int32_t texVertex = cornerOf(entryOrZero(*mesh.texFaces, face), corner);
            putTexComponents(out, entryOrZero(*mesh.texVertices, texVertex), options);
        });
}

void putColorBlock(const Mesh& mesh, SourceSink& sink, std::int64_t faceCount,
                   const WriterOptions& options) {
    if (!options.wrapped()) {
        sink.putText(kColorComment);
    }
    sink.putText(declarationStart(options));
    sink.putText(arrayTexts(options).colorHeader);
    putCornerElements(sink, faceCount, options,
                      [&](SourceSink& out, std::int64_t face, int corner) {
                          putComponents(out, cornerColor(mesh, face, corner), options);
                      });
}

} // namespace

void writeVertexArrays(const Mesh& mesh, SourceSink& sink) {
    writeVertexArrays(mesh, sink, WriterOptions{});
}

void writeVertexArrays(const Mesh& mesh, SourceSink& sink, const WriterOptions& options) {
    const bool wrapped = options.wrapped();
    const std::int64_t faceCount = elementCount(mesh.numFaces);
    // Every array holds one element per corner; a unit cannot declare them without any.
    const bool declarable = !wrapped || faceCount > 0;
    const bool withVertices = declarable && mesh.vertices && mesh.faces;
    const bool withNormals = declarable && mesh.hasNormals();
    const bool withTexture = declarable && mesh.hasTexture();
    const bool withColors = declarable && writesColors(mesh, options);

    if (wrapped) {
        putUnitStart(sink, options);
    } else {
        sink.putText(kOpening);
    }
    if (withVertices) {
        putVertexBlock(mesh, sink, faceCount, options);
    }
    if (withNormals) {
        putNormalBlock(mesh, sink, faceCount, options);
    }
    if (withTexture) {
        putTexBlock(mesh, sink, faceCount, options);
    }
    if (withColors) {
        putColorBlock(mesh, sink, faceCount, options);
    }
    if (wrapped) {
        if (withVertices || withNormals || withTexture || withColors) {
            sink.putText(kWrappedBlocksEnd);
        }
        putFunctionStart(sink, options);
    } else {
        sink.putText(kBlocksEnd);
    }
    const ArrayTexts& texts = arrayTexts(options);
    const bool bindsArrays = withVertices || withNormals || withTexture;
    if (wrapped && bindsArrays) {
        putClientStateSave(sink);
    }
    if (withVertices) {
        sink.putText(kEnableVertices);
        sink.putText(texts.vertexPointer);
    }
    if (withNormals) {
        sink.putText(kEnableNormals);
        sink.putText(texts.normalPointer);
    }
    if (withTexture) {
        sink.putText(kEnableTexCoords);
        sink.putText(texts.texCoordPointer);
    }
    if (withColors) {
        sink.putText(kEnableColors);
        sink.putText(texts.colorPointer);
    }
    if (!wrapped) {
        sink.putText(kDrawCall);
        sink.putInt64(faceCount * kCornersPerFace);
        sink.putText(kDrawCallClose);
        return;
    }
    // Drawing no vertices does nothing; the unit leaves the call out.
    if (faceCount > 0) {
        sink.putText(kDrawCall);
        sink.putInt64(faceCount * kCornersPerFace);
        sink.putText(kWrappedDrawCallClose);
    }
    if (bindsArrays) {
        putClientStateRestore(sink);
    }
    putFunctionEnd(sink);
}

} // namespace tessarin
