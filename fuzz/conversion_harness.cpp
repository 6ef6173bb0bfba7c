// The whole conversion in memory, bytes in and generated text out, and the checks that any
// generated text must pass whatever the input was.
#include "fuzz/conversion_harness.h"

#include "reader/mesh_reader.h"
#include "reader/text_source.h"
#include "writer/display_list_writer.h"
#include "writer/indexed_array_writer.h"
#include "writer/source_sink.h"
#include "writer/vertex_array_writer.h"

namespace tessarin {
namespace {

// Tiny blocks cost the instrumented fuzz build dearly per byte, so most inputs take the normal
// block size and the rest put block boundaries everywhere in small inputs.
constexpr std::array<std::size_t, 8> kChunkSizes{1,
                                                 3,
                                                 64,
                                                 4096,
                                                 TextSource::kDefaultChunkSize,
                                                 TextSource::kDefaultChunkSize,
                                                 TextSource::kDefaultChunkSize,
                                                 TextSource::kDefaultChunkSize};

// Every input byte can give rise to at most this many bytes of text: a one-byte word between
// blanks can stand for a number written with up to 41 characters, repeated in up to three
// arrays. Far above that lies a count that made a writer loop past what the file describes.
constexpr std::size_t kOutputBytesPerInputByte = 128;
constexpr std::size_t kOutputBytesFixed = 4096;

constexpr std::string_view kDisplayListOpening = "glBegin(GL_TRIANGLES);\r\n";
constexpr std::string_view kDisplayListClosing = "glEnd();";
constexpr std::string_view kArraysOpening = "\t//Setting up arrays\r\n\r\n";
constexpr std::string_view kIndexedOpening = "\t//Setting up arrays\r\n\r\n\t//Index Array\r\n";
constexpr std::string_view kArraysClosing = ");\r\n\r\n";

std::string findCharacterFault(std::string_view output) {
    for (std::size_t i = 0; i < output.size(); ++i) {
        const auto byte = static_cast<unsigned char>(output[i]);
        if (byte == '\n') {
            if (i == 0 || output[i - 1] != '\r') {
                return "line feed without carriage return at offset " + std::to_string(i);
            }
        } else if (byte == '\r') {
            if (i + 1 == output.size() || output[i + 1] != '\n') {
                return "carriage return without line feed at offset " + std::to_string(i);
            }
        } else if (byte != '\t' && (byte < 0x20 || byte > 0x7e)) {
            return "byte " + std::to_string(byte) + " at offset " + std::to_string(i);
        }
    }
    return {};
}

std::string findFrameFault(std::string_view output, OutputKind kind) {
    switch (kind) {
    case OutputKind::DisplayList:
        if (!output.starts_with(kDisplayListOpening) || !output.ends_with(kDisplayListClosing)) {
            return "display list does not open with glBegin and close with glEnd";
        }
        return {};
    case OutputKind::VertexArray:
        if (!output.starts_with(kArraysOpening) || !output.ends_with(kArraysClosing)) {
            return "vertex arrays do not open with the set-up comment and close with the draw call";
        }
        return {};
    case OutputKind::IndexedVertexArray:
        // Without a face list the text ends after its two opening comments.
        if (output != kIndexedOpening &&
            (!output.starts_with(kIndexedOpening) || !output.ends_with(kArraysClosing))) {
            return "indexed arrays do not open with the index comment and close with the draw call";
        }
        return {};
    }
    return "unknown kind";
}

} // namespace

std::string convertBytes(std::string_view bytes, OutputKind kind, std::size_t chunkSize) {
    Mesh mesh;
    TextSource source(bytes, chunkSize);
    readMesh(source, mesh);
    std::string output;
    SourceSink sink(output);
    switch (kind) {
    case OutputKind::DisplayList:
        writeDisplayList(mesh, sink);
        break;
    case OutputKind::VertexArray:
        writeVertexArrays(mesh, sink);
        break;
    case OutputKind::IndexedVertexArray:
        writeIndexedArrays(mesh, sink);
        break;
    }
    sink.finish();
    return output;
}

std::size_t chunkSizeFor(std::string_view bytes) {
    return kChunkSizes[bytes.size() % kChunkSizes.size()];
}

std::string findTextFault(std::string_view output, OutputKind kind, std::size_t inputSize) {
    if (output.size() > kOutputBytesFixed + kOutputBytesPerInputByte * inputSize) {
        return "text of " + std::to_string(output.size()) + " bytes from an input of " +
               std::to_string(inputSize) + " bytes";
    }
    std::string fault = findFrameFault(output, kind);
    if (fault.empty()) {
        fault = findCharacterFault(output);
    }
    return fault;
}

} // namespace tessarin
