// Writes the mesh as one array element per face corner, drawn with glDrawArrays.
#include "writer/vertex_array_writer.h"

#include "mesh/mesh_lookup.h"
#include "writer/byte_literals.h"
#include "writer/layout_pieces.h"
#include "writer/material_constants.h"
#include "writer/parallel_text.h"
#include "writer/translation_unit.h"

#include <string_view>

namespace tessarin {
namespace {

// Turns a mesh into source text that draws it from client-side vertex arrays, either as a fragment
// to paste or as a unit with its own function. writeVertexArrays first settles which of the four
// arrays exist, and those flags steer both the declarations and the later enable and pointer
// calls, so that no pointer names an array left undeclared. The block functions hand
// putCornerArray a lookup from face and corner to a value, and it writes number text or collects
// bytes. Text goes to the sink in call order: arrays, function start, bindings, draw calls,
// function end.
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
    // A pointer call names the array that its header declares, so Varray, Narray, TCarray and
    // Carray have to be changed in both texts together.
    std::string_view vertexPointer;
    std::string_view normalPointer;
    // The 2 here matches the two components putTexBlock asks for; a stride of 0 tells GL that the
    // elements lie one after another without gaps.
    std::string_view texCoordPointer;
    std::string_view colorHeader;
    std::string_view colorPointer;
};

// The GL type in a pointer call has to be that of the header's element type, or GL would read the
// array with the wrong width.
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

// Headers and pointer calls both get their texts here from the same options, which keeps declared
// and bound types equal.
const ArrayTexts& arrayTexts(const LayoutOptions& options) {
    return options.floatNumbers ? kFloatArrays : kDoubleArrays;
}
// Left open for the count, which is in corners: 12 faces give "glDrawArrays( GL_TRIANGLES, 0,
// 36);".
constexpr std::string_view kDrawCall = "\tglDrawArrays( GL_TRIANGLES, 0, ";
constexpr std::string_view kDrawCallClose = ");\n\n";
constexpr std::string_view kWrappedDrawCallClose = ");\n";
constexpr std::string_view kWrappedBlocksEnd = "\n";

// A corner element's text is about 3 numbers of up to 20 bytes.
constexpr std::size_t kCornerElementBytes = 64;

// One element per face corner, corners a, b, c of face 0 first; putElement(out, face, corner)
// writes the components of one into out. Face ranges may be formatted by several threads.
template <typename PutElement>
void putCornerElements(SourceSink& sink, std::int64_t faceCount, const LayoutOptions& options,
                       PutElement putElement) {
    // The size estimate is per face, not per corner, because the ranges are counted in faces.
    putInRanges(sink, faceCount, options.jobs, kCornersPerFace * kCornerElementBytes,
                [&](SourceSink& out, std::int64_t first, std::int64_t end) {
                    // The element number is derived from the range's first face, not carried over
                    // from an earlier range, so ranges can be formatted independently. With three
                    // corners a face, a range from face 100 starts at element 300.
                    std::int64_t element = first * kCornersPerFace;
                    for (std::int64_t face = first; face < end; ++face) {
                        for (int corner = 0; corner < kCornersPerFace; ++corner) {
                            beginElement(out, element++);
                            putElement(out, face, corner);
                        }
                    }
                });
    // Closes the array once, after all the ranges; inside the callback it would be repeated for
    // each range.
    sink.putText(kArrayClose);
}

// One array of an element per corner, valueAt(face, corner) its value, of which the first
// components are written (2: a texture coordinate's u and v): as number text, or with byte
// arrays as the bytes of those numbers.
template <typename ValueAt>
void putCornerArray(SourceSink& sink, const LayoutOptions& options, std::string_view header,
                    std::int64_t faceCount, int components, ValueAt valueAt,
                    LegacyByteArrays& byteArrays) {
    // Bytes are gathered face by face in the same corner order as the text form, so an element has
    // the same index in either form and the draw calls need not differ.
    if (options.byteArrays()) {
        ByteArray bytes;
        for (std::int64_t face = 0; face < faceCount; ++face) {
            for (int corner = 0; corner < kCornersPerFace; ++corner) {
                bytes.addComponents(valueAt(face, corner), components, options.floatNumbers);
            }
        }
        // Neither the declaration's start nor the array's close is written on this path; the
        // header goes to put along with the bytes. The size passed is the width of one number and
        // must agree with the floatNumbers given to addComponents.
        byteArrays.put(sink, header, bytes, options.floatNumbers ? sizeof(float) : sizeof(double));
        return;
    }
    sink.putText(declarationStart(options));
    sink.putText(header);
    putCornerElements(sink, faceCount, options,
                      [&](SourceSink& out, std::int64_t face, int corner) {
                          const Vec3f value = valueAt(face, corner);
                          // putComponents takes the whole three-component value, so a texture
                          // coordinate is written by hand as u, separator, v and its third
                          // component is dropped.
                          if (components > 2) {
                              putComponents(out, value, options);
                              return;
                          }
                          putNumber(out, value.x, options);
                          out.putChar(kComponentSeparator);
                          putNumber(out, value.y, options);
                      });
}

void putVertexBlock(const Mesh& mesh, SourceSink& sink, std::int64_t faceCount,
                    const LayoutOptions& options, LegacyByteArrays& byteArrays) {
    // Two lookups: the face gives a vertex index, and the index a position. A vertex shared by six
    // faces is therefore written six times. Both mesh.faces and mesh.vertices are dereferenced, so
    // the caller must have checked them.
    putCornerArray(
        sink, options, arrayTexts(options).vertexHeader, faceCount, 3,
        [&](std::int64_t face, int corner) {
            const std::int32_t vertex = cornerOf(entryOrZero(*mesh.faces, face), corner);
            return entryOrZero(*mesh.vertices, vertex);
        },
        byteArrays);
}

void putNormalBlock(const Mesh& mesh, SourceSink& sink, std::int64_t faceCount,
                    const LayoutOptions& options, LegacyByteArrays& byteArrays) {
    // The advice is for a fragment's reader; a unit always binds these normals.
    if (!options.wrapped()) {
        sink.putText(kNormalComment);
    }
    // Normals are stored by face and corner already, so one lookup is enough and no index list is
    // involved.
    putCornerArray(
        sink, options, arrayTexts(options).normalHeader, faceCount, 3,
        [&](std::int64_t face, int corner) {
            return cornerOf(entryOrZero(*mesh.cornerNormals, face), corner);
        },
        byteArrays);
}

void putTexBlock(const Mesh& mesh, SourceSink& sink, std::int64_t faceCount,
                 const LayoutOptions& options, LegacyByteArrays& byteArrays) {
    if (!options.wrapped()) {
        sink.putText(kTexComment);
    }
    // Texture coordinates have their own index list, texFaces, so a corner's texture index may
    // differ from its vertex index. texCoordOf applies the options: with flipV a v of 0.25 is
    // written as 0.75.
    putCornerArray(
        sink, options, arrayTexts(options).texHeader, faceCount, 2,
        [&](std::int64_t face, int corner) {
            const std::int32_t texVertex = cornerOf(entryOrZero(*mesh.texFaces, face), corner);
            return texCoordOf(entryOrZero(*mesh.texVertices, texVertex), options);
        },
        byteArrays);
}

void putColorBlock(const Mesh& mesh, SourceSink& sink, std::int64_t faceCount,
                   const LayoutOptions& options, LegacyByteArrays& byteArrays) {
    if (!options.wrapped()) {
        sink.putText(kColorComment);
    }
    putCornerArray(
        sink, options, arrayTexts(options).colorHeader, faceCount, 3,
        [&](std::int64_t face, int corner) { return cornerColor(mesh, face, corner); }, byteArrays);
}

// One draw call per group of the material, each after the group's colour unless the vertex
// colours are drawn.
void putGroupDraws(const Mesh& mesh, SourceSink& sink, std::int64_t faceCount,
                   const LayoutOptions& options) {
    // Dereferences the material, so callers test it for null first.
    for (const DrawGroup& group : options.material->groups) {
        // Ranges are in array elements, not faces, since first and count go straight into
        // glDrawArrays.
        const CornerRange range = cornerRange(group, faceCount * kCornersPerFace);
        // Skipped before the colour is written, so an empty group leaves no colour call without a
        // draw.
        if (range.count == 0) {
            continue;
        }
        // While the colour array is enabled it supplies the colour of each vertex, so a group
        // colour would have no effect on the draw.
        if (!writesColors(mesh, options)) {
            putGroupColor(sink, group, options);
        }
        sink.putText("\tglDrawArrays( GL_TRIANGLES, ");
        sink.putInt64(range.first);
        sink.putText(", ");
        sink.putInt64(range.count);
        sink.putText(kWrappedDrawCallClose);
    }
}

} // namespace

void writeVertexArrays(const Mesh& mesh, SourceSink& sink) {
    writeVertexArrays(mesh, sink, LayoutOptions{});
}

void writeVertexArrays(const Mesh& mesh, SourceSink& sink, const LayoutOptions& options) {
    const bool wrapped = options.wrapped();
    const std::int64_t faceCount = elementCount(mesh.numFaces);
    // Every array holds one element per corner; a unit cannot declare them without any.
    const bool declarable = !wrapped || faceCount > 0;
    // Faces are needed as well as vertices because positions are found through the face's indices.
    // A fragment of a mesh without faces still declares its arrays, as declarable is then true.
    const bool withVertices = declarable && mesh.vertices && mesh.faces;
    const bool withNormals = declarable && mesh.hasNormals();
    const bool withTexture = declarable && mesh.hasTexture();
    const bool withColors = declarable && writesColors(mesh, options);

    if (wrapped) {
        putUnitStart(sink, options);
    } else {
        sink.putText(kOpening);
    }
    // Shared by all four blocks and kept until the function's start is written, where the copying
    // of the collected arrays is put.
    LegacyByteArrays byteArrays;
    if (withVertices) {
        putVertexBlock(mesh, sink, faceCount, options, byteArrays);
    }
    if (withNormals) {
        putNormalBlock(mesh, sink, faceCount, options, byteArrays);
    }
    if (withTexture) {
        putTexBlock(mesh, sink, faceCount, options, byteArrays);
    }
    if (withColors) {
        putColorBlock(mesh, sink, faceCount, options, byteArrays);
    }
    if (wrapped) {
        if (withVertices || withNormals || withTexture || withColors) {
            sink.putText(kWrappedBlocksEnd);
        }
        // The arrays have to be complete by now, as they belong at namespace scope. The copy comes
        // first in the body so that it runs before anything is bound or drawn.
        putFunctionStart(sink, options);
        byteArrays.putFirstCallCopy(sink);
    } else {
        sink.putText(kBlocksEnd);
    }
    const ArrayTexts& texts = arrayTexts(options);
    const bool bindsArrays = withVertices || withNormals || withTexture || withColors;
    if (wrapped && bindsArrays) {
        // Saved before the first enable, and restored under the same bindsArrays condition, so the
        // two stay paired. A fragment does neither and leaves its arrays enabled in the
        // surrounding code.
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
    // A fragment ends here or in the next branch; what follows them is for units. The group draws
    // end in a single line break, so one more makes the blank line that kDrawCallClose has built
    // in.
    if (!wrapped && options.material != nullptr) {
        putGroupDraws(mesh, sink, faceCount, options);
        sink.putText(kWrappedBlocksEnd);
        return;
    }
    // Unlike a unit, a fragment keeps its draw call even with a count of 0.
    if (!wrapped) {
        sink.putText(kDrawCall);
        sink.putInt64(faceCount * kCornersPerFace);
        sink.putText(kDrawCallClose);
        return;
    }
    if (options.material != nullptr) {
        putGroupDraws(mesh, sink, faceCount, options);
    } else if (faceCount > 0) {
        // Drawing no vertices does nothing; the unit leaves the call out.
        sink.putText(kDrawCall);
        sink.putInt64(faceCount * kCornersPerFace);
        sink.putText(kWrappedDrawCallClose);
    }
    // Must follow the draws, which read the arrays through the client state being restored.
    if (bindsArrays) {
        putClientStateRestore(sink);
    }
    putFunctionEnd(sink);
}

} // namespace tessarin
