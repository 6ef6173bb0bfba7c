// The code a conversion must produce, made in-process with the reader and the writers.
#include "tests/cli/expected_code.h"

#include "reader/mesh_reader.h"
#include "reader/text_source.h"
#include "tests/support/temp_dir.h"
#include "writer/display_list_writer.h"
#include "writer/indexed_array_writer.h"
#include "writer/source_sink.h"
#include "writer/vertex_array_writer.h"

namespace tessarin::test {

// Sets only the wrap name and leaves every other option at its default, then hands over to the
// overload below.
std::string expectedCode(const std::filesystem::path& model, OutputKind kind,
                         const std::string& wrap) {
    WriterOptions options;
    options.wrapName = wrap;
    return expectedCode(model, kind, options);
}

std::string expectedCode(const std::filesystem::path& model, OutputKind kind,
                         const WriterOptions& options) {
    const std::string bytes = readFile(model);
    // The source gets a view, not a string of its own, so bytes has to stay alive and unchanged
    // while the mesh is read.
    TextSource source{std::string_view(bytes)};
    Mesh mesh;
    readMesh(source, mesh);
    std::string text;
    SourceSink sink(text);
    const LayoutOptions layout(options);
    // There is no default case: a kind not listed here would run no writer.
    switch (kind) {
    case OutputKind::DisplayList:
        writeDisplayList(mesh, sink, layout);
        break;
    case OutputKind::VertexArray:
        writeVertexArrays(mesh, sink, layout);
        break;
    case OutputKind::IndexedVertexArray:
        writeIndexedArrays(mesh, sink, layout);
        break;
    }
    // The sink was made over text, so it is finished before text is returned.
    sink.finish();
    return text;
}

} // namespace tessarin::test
